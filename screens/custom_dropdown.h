#pragma once
// The dropdown that tells its owner when its option list opens and closes.
#include <functional>

#include "platform/engine/ui/dropdown.h"

class CustomDropDown : public engine::Dropdown {
 public:
  std::function<void()> OnSelectAction;    // the control was clicked (the list opens)
  std::function<void()> OnDeselectAction;  // the list closed, with or without a choice

  void OnPointerClick(engine::PointerEventData& event) override;

 protected:
  void DestroyDropdownList(const engine::Ref<engine::GameObject>& list) override;
};
