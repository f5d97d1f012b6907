#pragma once
// Virtual cameras: rigs that follow a target. Every frame after LateUpdate each enabled
// rig places itself, and the live one (enabled, highest priority, latest enabled on a
// tie) puts the main camera where it is. Extensions adjust a rig's result (for instance
// a height lock).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"

namespace engine {

class Camera;
class VirtualCamera;

class CameraExtension : public Component {
 public:
  // Called after the rig placed itself; may change the camera's position.
  virtual void PostPipeline(VirtualCamera& camera, glm::vec3& position) = 0;
};

class VirtualCamera : public Component {
 public:
  // With Follow the rig stands at Follow + followOffset and looks at LookAt (or at
  // Follow); without it the rig stays where its transform puts it and only turns to
  // LookAt when that is set.
  Ref<Transform> Follow;
  Ref<Transform> LookAt;
  glm::vec3 followOffset{0.f, 6.f, -9.f};
  int priority = 10;

  void AddExtension(const Ref<CameraExtension>& extension);
  void RemoveExtension(const Ref<CameraExtension>& extension);
  bool HasExtension(const Ref<CameraExtension>& extension) const;

  void OnEnable() override;
  void OnDisable() override;
  // Places the rig for this frame (the brain calls it after LateUpdate).
  void UpdateRig();

  // The camera that drives the view now, if any.
  static Ref<VirtualCamera> Live();

 private:
  friend class CameraBrain;
  std::vector<Ref<CameraExtension>> extensions_;
  int64_t enabledOrder_ = 0;
};

// Once a frame after LateUpdate: places the enabled rigs, then puts the main camera where
// the live one is.
class CameraBrain : public EngineModule {
 public:
  static CameraBrain& Get();
  void OnLateUpdate() override;
  Ref<VirtualCamera> Live() const;

 private:
  friend class VirtualCamera;
  std::vector<Ref<VirtualCamera>> enabled_;  // in enabling order
  std::vector<Ref<VirtualCamera>> placing_;  // the frame's copy of enabled_, kept for its capacity
  int64_t enableCounter_ = 0;
  Ref<Camera> main_;
};

}  // namespace engine
