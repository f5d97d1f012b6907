/*
 * Runs the owner's callback first, then the base dropdown's own handling, for both opening and
 * closing.
 */
#include "screens/custom_dropdown.h"

void CustomDropDown::OnPointerClick(engine::PointerEventData& event) {
  if (OnSelectAction) OnSelectAction();
  Dropdown::OnPointerClick(event);
}

void CustomDropDown::DestroyDropdownList(const engine::Ref<engine::GameObject>& list) {
  if (OnDeselectAction) OnDeselectAction();
  Dropdown::DestroyDropdownList(list);
}
