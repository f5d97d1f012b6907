#pragma once
// Virtual cameras: a rig that follows a target; the live one (enabled, highest
// priority, latest enabled on a tie) drives the main view each late update.
// Extensions adjust the rig's result (for instance a height lock).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace engine {

class VirtualCamera;

class CameraExtension : public Component {
 public:
  // Called after the rig placed itself; may change the camera's position.
  virtual void PostPipeline(VirtualCamera& camera, glm::vec3& position) = 0;
};

class VirtualCamera : public Component {
 public:
  Ref<Transform> Follow;
  Ref<Transform> LookAt;
  glm::vec3 followOffset{0.f, 6.f, -9.f};
  int priority = 10;

  void AddExtension(const Ref<CameraExtension>& extension);
  void RemoveExtension(const Ref<CameraExtension>& extension);
  bool HasExtension(const Ref<CameraExtension>& extension) const;

  void OnEnable() override;
  void LateUpdate() override;

  // The camera that drives the view now, if any.
  static Ref<VirtualCamera> Live();

 private:
  std::vector<Ref<CameraExtension>> extensions_;
  int64_t enabledOrder_ = 0;
};

}  // namespace engine
