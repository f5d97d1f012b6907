#include "platform/engine/ui/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/math_ext.h"
#include "platform/engine/ui/screen.h"

namespace engine {

Ref<Camera> Camera::main() {
  for (auto& camera : FindObjectsOfType<Camera>())
    if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag(kMainTag)) return camera;
  return {};
}

float Camera::aspect() const { return Screen::width() / Screen::height(); }

float Camera::FocalPixels() const {
  const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.f, 179.f) : 60.f;
  return Screen::height() * 0.5f / std::tan(fov * 0.5f * math::kDeg2Rad);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  float depth = local.z;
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
