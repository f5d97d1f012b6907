/*
 * Checks how an input field takes text, limits it and reports it. Text arrives either by direct
 * calls on the field or through the simulated input, which passes keystrokes to the focused field.
 * The fixture records change and end-of-edit events separately, since an edit can end without
 * changing the text.
 */
#include "platform/engine/ui/input_field.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using Strings = std::vector<std::string>;

class InputFieldTest : public UiFixture {
 protected:
  InputFieldTest() {
    auto o = Element("Name", root(), {0, 0}, {600, 100});
    field = o->AddComponent<InputField>();
    field->textComponent = Element("Text", &o->transform(), {0, 0}, {600, 100}, false)->AddComponent<Text>();
    field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
  }
  // The listeners write into changes and ends through this. Derived members are destroyed before
  // the base fixture, so a listener left attached could write into dead vectors while the engine
  // shuts down.
  ~InputFieldTest() override {  // the engine goes after these members
    field->onValueChanged.RemoveAllListeners();
    field->onEndEdit.RemoveAllListeners();
  }
  Ref<InputField> field;
  Strings changes, ends;
};

TEST_F(InputFieldTest, CharacterLimitCutsTypedAndSetText) {
  field->characterLimit = 5;
  field->ActivateInputField();
  field->TypeText("abcdefg");
  EXPECT_EQ(field->text(), "abcde");
  // Typing raises one event per accepted character; the rejected "f" and "g" raise none.
  EXPECT_EQ(changes, (Strings{"a", "ab", "abc", "abcd", "abcde"}));

  field->SetText("123456789");
  EXPECT_EQ(field->text(), "12345");
  EXPECT_EQ(field->textComponent->text, "12345");

  // The limit counts characters, not bytes.
  field->characterLimit = 3;
  // The accented letter takes two bytes, so the three characters kept are four bytes long.
  // Backspace then removes the whole "l" and leaves the two-byte letter intact.
  field->SetText("h\xC3\xA9llo");
  EXPECT_EQ(field->text(), "h\xC3\xA9l");
  field->Backspace();
  EXPECT_EQ(field->text(), "h\xC3\xA9");
}

TEST_F(InputFieldTest, ValueChangedOnlyOnChange) {
  field->SetText("Bob");
  field->SetText("Bob");
  field->SetTextWithoutNotify("Ann");
  EXPECT_EQ(changes, Strings{"Bob"});
  EXPECT_EQ(field->text(), "Ann");
}

TEST_F(InputFieldTest, TappedFieldTakesKeystrokesAndEndsTheEdit) {
  input().Type("lost");  // nothing has the focus yet
  engine.Frame();
  EXPECT_EQ(Warnings("Typed text with no input field in focus"), 1u);

  Tap({540, 960});
  EXPECT_TRUE(field->isFocused());
  // The newline ends the edit and is not stored in the text.
  input().Type("Zed\n");
  engine.Frame();
  EXPECT_EQ(field->text(), "Zed");
  EXPECT_EQ(ends, Strings{"Zed"});
  EXPECT_FALSE(field->isFocused());

  // A press elsewhere ends the edit too; Submit with no focus only warns.
  Tap({540, 960});
  // Focusing again keeps the old text and typing appends to it, so the second edit ends as "Zed!".
  input().Type("!");
  engine.Frame();
  // The field covers x 240 to 840 and y 910 to 1010, so this press is outside it.
  Tap({100, 100});
  input().Submit();
  engine.Frame();
  EXPECT_EQ(ends, (Strings{"Zed", "Zed!"}));
  EXPECT_EQ(Warnings("Submit with no input field in focus"), 1u);
}

TEST_F(InputFieldTest, NonInteractableFieldTakesNoFocus) {
  field->interactable = false;
  Tap({540, 960});
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input().focused());
}

}  // namespace
}  // namespace engine::testing
