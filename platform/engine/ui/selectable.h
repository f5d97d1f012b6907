#pragma once
// Controls a person can use, and the button.
#include "platform/engine/core/object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/pointer.h"
#include "platform/engine/ui/ui_event.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the picture that shows the control's state

  // Interactable, enabled and active in the hierarchy.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

// Runs its click listeners, in the order they were added, when tapped while interactable.
// A tap only reaches it through the topmost element under the finger (see UiInput).
class Button : public Selectable, public PointerClickHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(PointerEventData& event) override;
};

}  // namespace engine
