/*
 * Keeps a one-line text and what is shown of it in step. Typing, deleting and setting all end in
 * SetText, which cuts the value, redraws and notifies when the result differs. Focus is recorded
 * both here and in UiInput, so activation and deactivation update the two together.
 */
#include "platform/engine/ui/input_field.h"

#include "platform/engine/ui/ui_input.h"
#include "platform/engine/ui/utf8.h"

namespace engine {

std::string InputField::Limited(const std::string& value) const {
  if (characterLimit <= 0) return value;
  return utf8::Prefix(value, static_cast<size_t>(characterLimit));
}

void InputField::Show() {
  if (textComponent) textComponent->text = text_;
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = Limited(value);
  Show();
}

void InputField::SetText(const std::string& value) {
  const std::string next = Limited(value);
  if (next == text_) return;
  text_ = next;
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || focused_) return;
  auto& input = UiInput::Current();
  if (auto other = input.focused(); other && !other.SameAs(this)) other->DeactivateInputField();
  focused_ = true;
  input.SetFocused(Self<InputField>());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so one that calls this method again returns at the check
  // above and the edit ends once.
  focused_ = false;
  if (auto* input = Engine::Current().FindModule<UiInput>(); input && input->focused().SameAs(this))
    input->SetFocused({});
  onEndEdit.Invoke(text_);
}

void InputField::TypeText(const std::string& typed) {
  for (const auto& c : utf8::Characters(typed)) {
    if (c == "\n" || c == "\r") {
      DeactivateInputField();
      return;
    }
    // At the limit the added character is cut off again, so SetText sees no change and stays
    // silent.
    SetText(text_ + c);
  }
}

void InputField::Backspace() { SetText(utf8::DropLast(text_)); }

void InputField::OnPointerClick(PointerEventData& /*event*/) { ActivateInputField(); }

void InputField::OnEnable() { Show(); }

void InputField::OnDisable() { DeactivateInputField(); }

}  // namespace engine
