#pragma once
// A one-line text input. Tapping it gives it the focus; keystrokes then go into it (see
// UiInput::Type) up to the character limit; a newline, Submit or a press elsewhere ends
// the edit. The text is mirrored into textComponent, shown as typed.
#include <string>

#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"

namespace engine {

class InputField : public Selectable, public PointerClickHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  int characterLimit = 0;    // characters, 0 (or less) for none

  // On every change of the text, with the new text.
  UiEvent<const std::string&> onValueChanged;
  // When an edit ends, with the text.
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to the limit; tells onValueChanged when the text changes.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends the edit (telling onEndEdit) when the field has the focus.
  void DeactivateInputField();
  // Keystrokes: characters past the limit are dropped, a newline ends the edit.
  void TypeText(const std::string& typed);
  void Backspace();

  void OnPointerClick(PointerEventData& event) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string Limited(const std::string& value) const;
  void Show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
