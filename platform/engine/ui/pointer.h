#pragma once
// Pointer events and the handler roles components take on to receive them.
//
// An event goes to the first object, from the element under the pointer upwards, that has
// an active and enabled component with the matching role; every such component on that
// object receives it.
#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.f};       // screen pixels, origin bottom-left
  glm::vec2 pressPosition{0.f};  // where the pointer went down
  glm::vec2 delta{0.f};          // since the previous event of this pointer
  bool dragging = false;
  Ref<GameObject> hit;  // topmost element under the pointer, if any
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};

// A press and release on the same target, without a drag in between.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};

// Told once the press has moved dragThreshold pixels, with the press position; the first
// OnDrag follows at once with the whole move so far.
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};

// The drag target is the first object upwards with this role.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& event) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& event) = 0;
};

}  // namespace engine
