#pragma once
// A drag area that turns a 3D preview about its own up axis: by -(pixels dragged right x
// rotateSpeed) degrees per move, with no inertia and no limit.
#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/pointer.h"

class RotateArea : public engine::Component, public engine::BeginDragHandler, public engine::DragHandler {
 public:
  engine::Ref<engine::Transform> player;  // the preview to turn
  glm::vec2 lastPosition{0.f};
  glm::vec2 currentPosition{0.f};
  glm::vec2 mouseDeltaPosition{0.f};
  float rotateSpeed = 1.f;

  void OnBeginDrag(engine::PointerEventData& event) override;
  void OnDrag(engine::PointerEventData& event) override;
};
