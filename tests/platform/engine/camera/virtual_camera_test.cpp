// Virtual cameras: the live one drives the main camera every frame, after LateUpdate.
#include "platform/engine/camera/virtual_camera.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/camera.h"

namespace {

using namespace engine;

// Moves its object in LateUpdate, as a late follower would.
class LateMover : public Component {
 public:
  glm::vec3 step{0.f, 0.f, 1.f};
  void LateUpdate() override { transform().SetPosition(transform().position() + step); }
};

// Overwrites only the height of the position the rig has worked out; x and z pass through
// unchanged.
class HeightLock : public CameraExtension {
 public:
  float y = 3.f;
  void PostPipeline(VirtualCamera&, glm::vec3& position) override { position.y = y; }
};

class VirtualCameras : public ::testing::Test {
 protected:
  Engine engine_;
  Ref<Camera> eye_;
  Ref<Transform> target_;
  void SetUp() override {
    auto eye = GameObject::Create("Main Camera");
    eye->SetTag(Camera::kMainTag);
    eye_ = eye->AddComponent<Camera>();
    target_ = GameObject::Create("Target")->transform().Self<Transform>();
  }
  // With follow false the rig has no target at all. Between rigs of equal priority the order of
  // these calls matters, as the latest enabled one wins.
  Ref<VirtualCamera> Rig(const char* name, int priority, bool follow = true) {
    auto cam = GameObject::Create(name)->AddComponent<VirtualCamera>();
    cam->priority = priority;
    if (follow) cam->Follow = target_;
    return cam;
  }
  glm::vec3 Eye() const { return eye_->transform().position(); }
  // How far the main camera's forward is from looking straight at p.
  float AimError(const glm::vec3& p) const {
    // Both vectors have unit length, so the result is 0 when looking straight at p, 1 at a right
    // angle and 2 when facing away. p must not be the camera's own position, which has no
    // direction to normalize.
    return 1.f - glm::dot(eye_->transform().forward(), glm::normalize(p - Eye()));
  }
};

TEST_F(VirtualCameras, TheMainCameraFollowsTheLiveRigAndLooksAtItsTarget) {
  auto rig = Rig("Rig", 10);
  target_->SetPosition({2.f, 0.f, 5.f});
  engine_.Frame();
  // The default follow offset is (0, 6, -9), so a target at (2, 0, 5) puts the camera at (2, 6,
  // -4).
  EXPECT_EQ(Eye(), glm::vec3(2.f, 6.f, -4.f));
  EXPECT_LT(AimError(target_->position()), 1e-4f);
  // A target moved in LateUpdate is followed in the same frame.
  target_->gameObject().AddComponent<LateMover>();
  // The mover takes the target's z from 5 to 6 during this frame. A camera placed before
  // LateUpdate would still be at z = -4.
  engine_.Frame();
  EXPECT_EQ(Eye(), glm::vec3(2.f, 6.f, -3.f));
}

TEST_F(VirtualCameras, TheHighestPriorityThenTheLatestEnabledIsLive) {
  auto low = Rig("Low", 10);
  auto high = Rig("High", 20);
  // An offset of its own lets the camera's position show which rig drove it, beyond what Live
  // reports.
  high->followOffset = {0.f, 2.f, -3.f};
  engine_.Frame();
  EXPECT_TRUE(VirtualCamera::Live() == high);
  EXPECT_EQ(Eye(), glm::vec3(0.f, 2.f, -3.f));
  high->SetEnabled(false);
  engine_.Frame();
  EXPECT_TRUE(VirtualCamera::Live() == low);
  EXPECT_EQ(Eye(), glm::vec3(0.f, 6.f, -9.f));
  // Same priority as Low but enabled later, so it takes over.
  auto tie = Rig("Tie", 10);
  tie->followOffset = {1.f, 1.f, 1.f};
  engine_.Frame();
  EXPECT_TRUE(VirtualCamera::Live() == tie);
  Destroy(tie->gameObject());
  // Destroy takes effect at the end of a frame, so the first frame may still belong to Tie; the
  // second is driven by Low.
  engine_.Frame();
  engine_.Frame();
  EXPECT_TRUE(VirtualCamera::Live() == low);
  EXPECT_EQ(Eye(), glm::vec3(0.f, 6.f, -9.f));
}

TEST_F(VirtualCameras, ARigWithoutAFollowStaysPutAndTurnsToWhatItLooksAt) {
  auto rig = Rig("Fixed", 10, false);
  rig->transform().SetPosition({0.f, 4.f, -6.f});
  engine_.Frame();
  EXPECT_EQ(Eye(), glm::vec3(0.f, 4.f, -6.f));
  // LookAt alone turns the camera and must not move it, so the position is checked again after the
  // target has moved.
  rig->LookAt = target_;
  target_->SetPosition({3.f, 0.f, 0.f});
  engine_.Frame();
  EXPECT_EQ(Eye(), glm::vec3(0.f, 4.f, -6.f));
  EXPECT_LT(AimError(target_->position()), 1e-4f);
}

TEST_F(VirtualCameras, AnExtensionChangesTheRigsResult) {
  auto rig = Rig("Rig", 10);
  auto lock = rig->gameObject().AddComponent<HeightLock>();
  rig->AddExtension(lock);
  // The default offset would give a height of 10 + 6 = 16. The lock forces it to 3, and 16 comes
  // back once the extension is removed.
  target_->SetPosition({0.f, 10.f, 0.f});
  engine_.Frame();
  EXPECT_EQ(Eye(), glm::vec3(0.f, 3.f, -9.f));
  rig->RemoveExtension(lock);
  engine_.Frame();
  EXPECT_EQ(Eye(), glm::vec3(0.f, 16.f, -9.f));
}

TEST_F(VirtualCameras, WithNoLiveRigTheMainCameraStaysWhereItIs) {
  eye_->transform().SetPosition({1.f, 2.f, 3.f});
  auto rig = Rig("Rig", 10);
  // If this rig were live, the camera would be pulled from (1, 2, 3) to (0, 6, -9).
  rig->gameObject().SetActive(false);
  engine_.Frame();
  EXPECT_FALSE(VirtualCamera::Live());
  EXPECT_EQ(Eye(), glm::vec3(1.f, 2.f, 3.f));
}

}  // namespace
