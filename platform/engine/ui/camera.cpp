/*
 * Finds the main camera and converts points between world space and device pixels. Camera::main
 * asks a module of the current engine, which scans its own list of camera references. Both
 * conversions use FocalPixels and the transform's position and rotation, so away from zero depth
 * they undo each other while pose, screen size and field of view stay the same.
 */
#include "platform/engine/ui/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/math/math_ext.h"
#include "platform/engine/ui/screen.h"

namespace engine {

namespace {

bool IsMain(const Camera& camera) { return camera.isActiveAndEnabled() && camera.gameObject().CompareTag(Camera::kMainTag); }

// The engine's cameras, kept as they are added: finding the main one looks at these few
// instead of walking the scene, and allocates nothing.
class CameraList final : public EngineModule {
 public:
  CameraList() {
    for (auto& camera : FindObjectsOfType<Camera>(true)) cameras_.push_back(camera);
  }

  void OnComponentAdded(Component& c) override {
    if (Camera* camera = ComponentAs<Camera>(&c)) cameras_.push_back(camera->Self<Camera>());
  }

  Ref<Camera> Main() {
    // Destroyed cameras leave empty references, which must go before the loop below dereferences
    // every entry.
    std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
    const Ref<Camera>* only = nullptr;
    int candidates = 0;
    // The count rises just for main cameras; with exactly one, the scene walk below is skipped.
    for (const auto& camera : cameras_)
      if (IsMain(*camera) && ++candidates == 1) only = &camera;
    if (candidates <= 1) return only ? *only : Ref<Camera>();
    // Several: the first in hierarchy order wins.
    for (auto& camera : FindObjectsOfType<Camera>())
      if (IsMain(*camera)) return camera;
    return {};
  }

 private:
  std::vector<Ref<Camera>> cameras_;
};

}  // namespace

Ref<Camera> Camera::main() { return Engine::Current().Module<CameraList>().Main(); }

float Camera::aspect() const { return Screen::width() / Screen::height(); }

float Camera::FocalPixels() const {
  // The clamp keeps the tangent finite and above zero, since ScreenToWorldPoint divides by the
  // result. At 60 degrees a 1920 pixel high screen gives 960 / tan(30°), about 1663.
  const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.f, 179.f) : 60.f;
  return Screen::height() * 0.5f / std::tan(fov * 0.5f * math::kDeg2Rad);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  float depth = local.z;
  // Avoids dividing by zero in the eye's plane but keeps the side; the returned z is the
  // unadjusted local.z.
  if (std::abs(depth) < 1e-6f) depth = depth < 0.f ? -1e-6f : 1e-6f;
  const float f = FocalPixels();
  const glm::vec2 screen = Screen::size();
  return {screen.x * 0.5f + local.x / depth * f, screen.y * 0.5f + local.y / depth * f, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
  const float f = FocalPixels();
  const glm::vec2 screen = Screen::size();
  const glm::vec3 local((screenPoint.x - screen.x * 0.5f) / f * screenPoint.z,
                        (screenPoint.y - screen.y * 0.5f) / f * screenPoint.z, screenPoint.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

}  // namespace engine
