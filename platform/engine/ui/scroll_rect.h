#pragma once
// A scroll view: content moved inside a viewport by dragging.
//
// Dragging moves the content with the finger (along the enabled axes). Elastic content
// may be pulled past its edges with growing resistance and springs back once released;
// clamped content stops at its edges. Released content glides on with its velocity while
// inertia is set. The motion after a release runs in LateUpdate in real time, and only
// after the drag-end step has run: a subclass that replaces OnEndDrag without calling
// it keeps the content where its own code puts it.
#include <glm/glm.hpp>

#include "platform/engine/ui/pointer.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's rectangle
  bool horizontal = true;
  bool vertical = false;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds of the spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second

  // With the normalized position, whenever the content moved (told in LateUpdate).
  UiEvent<glm::vec2> onValueChanged;

  // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
  glm::vec2 normalizedPosition();
  void SetNormalizedPosition(glm::vec2 value);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value);
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value);

  glm::vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = glm::vec2(0.f); }
  bool dragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void LateUpdate() override;

 protected:
  RectTransform* ViewRect();
  // The pointer in the viewport's local space.
  glm::vec2 LocalPoint(glm::vec2 screen);

 private:
  struct Bounds {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};
    glm::vec2 size() const { return max - min; }
  };
  // Content and view bounds in the viewport's space (content at least as large as the view).
  bool ComputeBounds(Bounds& view, Bounds& contentBounds);
  glm::vec2 CalculateOffset(glm::vec2 delta);
  void SetContentPosition(glm::vec2 position);
  void SetNormalizedOn(int axis, float value);

  bool dragging_ = false;
  glm::vec2 pointerStart_{0.f};
  glm::vec2 contentStart_{0.f};
  glm::vec2 velocity_{0.f};
  glm::vec2 previousPosition_{0.f};
  bool hasPrevious_ = false;
  glm::vec2 lastNormalized_{0.f};
  bool hasNormalized_ = false;
};

}  // namespace engine
