/*
 * A click runs the button's listeners only while it is interactable.
 */
#include "platform/engine/ui/selectable.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& /*event*/) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
