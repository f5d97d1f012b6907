#pragma once
#include "platform/engine/camera/virtual_camera.h"

// Keeps the camera at one height while it follows (the kicked ball at the finish).
class LockCameraY : public engine::CameraExtension {
 public:
  float m_YPosition = 7.f;
  void PostPipeline(engine::VirtualCamera&, glm::vec3& position) override { position.y = m_YPosition; }
};
