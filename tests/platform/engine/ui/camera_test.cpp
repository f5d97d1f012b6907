#include "platform/engine/ui/camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/platform/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

class CameraTest : public UiFixture {
 protected:
  Ref<Camera> MakeCamera(const std::string& name, const std::string& tag) {
    auto o = GameObject::Create(name);
    o->SetTag(tag);
    return o->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, PointsInFrontProjectOntoTheScreen) {
  auto cam = MakeCamera("Main", Camera::kMainTag);
  cam->fieldOfView = 90.f;  // half the screen height per unit of depth
  cam->transform().SetPosition({0, 1, -10});

  const struct {
    glm::vec3 world;
    glm::vec3 screen;
  } cases[] = {{{0, 1, 0}, {540, 960, 10}},
               {{10, 1, 0}, {1500, 960, 10}},
               {{0, -4, -5}, {540, 0, 5}},
               {{-2, 3, 10}, {444, 1056, 20}}};
  for (const auto& c : cases) {
    const glm::vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    const glm::vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - c.world), 0.f, 1e-3f);
  }
  EXPECT_LT(cam->WorldToScreenPoint({0, 1, -20}).z, 0.f);  // behind
}

TEST_F(CameraTest, RotationTurnsTheView) {
  auto cam = MakeCamera("Main", Camera::kMainTag);
  cam->transform().SetEulerAngles({0, 90, 0});  // looking along +x
  const glm::vec3 s = cam->WorldToScreenPoint({7, 0, 0});
  EXPECT_NEAR(s.x, 540, 1e-3f);
  EXPECT_NEAR(s.y, 960, 1e-3f);
  EXPECT_NEAR(s.z, 7, 1e-4f);
  // A point to the camera's right (world -z) lands right of the centre.
  EXPECT_GT(cam->WorldToScreenPoint({7, 0, -1}).x, 540);

  // The screen size is the device's.
  Screen::SetSize({540, 960});
  EXPECT_NEAR(cam->WorldToScreenPoint({7, 0, 0}).x, 270, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
  EXPECT_FALSE(Camera::main());
  auto untagged = MakeCamera("Side", "Untagged");
  auto off = MakeCamera("Off", Camera::kMainTag);
  off->SetEnabled(false);
  auto hidden = MakeCamera("Hidden", Camera::kMainTag);
  hidden->gameObject().SetActive(false);
  EXPECT_FALSE(Camera::main());
  auto live = MakeCamera("Live", Camera::kMainTag);
  EXPECT_TRUE(Camera::main() == live);
  off->SetEnabled(true);
  EXPECT_TRUE(Camera::main() == off);

  // A destroyed main camera hands over to the next, also one tagged later; one made
  // inside a child counts as well.
  Destroy(off->gameObject());
  engine.Frame();
  EXPECT_TRUE(Camera::main() == live);
  live->gameObject().SetTag("Untagged");
  EXPECT_FALSE(Camera::main());
  auto parent = GameObject::Create("Rig");
  auto child = GameObject::Create("Eye");
  child->transform().SetParent(&parent->transform());
  child->SetTag(Camera::kMainTag);
  auto eye = child->AddComponent<Camera>();
  EXPECT_TRUE(Camera::main() == eye);
  untagged->gameObject().SetTag(Camera::kMainTag);
  EXPECT_TRUE(Camera::main() == untagged);  // made first, so first in the hierarchy
}

}  // namespace
}  // namespace engine::testing
