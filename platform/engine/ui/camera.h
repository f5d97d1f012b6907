#pragma once
// A perspective camera: its object's transform is the eye (looking along +z of its
// rotation, y up), fieldOfView the vertical angle. Screen points are pixels of the
// device screen (Screen::size()), origin bottom-left, with z the distance in front of
// the camera (negative behind it).
#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace engine {

class Camera : public Component {
 public:
  static constexpr const char* kMainTag = "MainCamera";

  float fieldOfView = 60.f;  // degrees, kept within 1..179 when used
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;

  // The first active, enabled camera tagged "MainCamera", in hierarchy order.
  static Ref<Camera> main();

  float aspect() const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

 private:
  float FocalPixels() const;  // half the screen height over tan(fov / 2)
};

}  // namespace engine
