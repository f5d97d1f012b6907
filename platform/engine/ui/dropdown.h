#pragma once
// A choice among options, each with a text and a sprite.
//
// The value is an option index, clamped to the options; onValueChanged hears only real
// changes. A tap on the control opens the list: a blocker over the whole canvas (a tap
// on it closes the list) and, above it, the list with one item per option (a tap on an
// item chooses it, then closes the list). Closing destroys the list. Subclasses may
// change how the list, its items and the blocker are made and destroyed.
#include <string>
#include <vector>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"

namespace engine {

struct DropdownOption {
  std::string text;
  std::string sprite;
};

class Dropdown : public Selectable, public PointerClickHandler {
 public:
  std::vector<DropdownOption> options;
  Ref<Text> captionText;    // shows the chosen option's text
  Ref<Image> captionImage;  // shows its sprite
  float itemHeight = 80.f;

  UiEvent<int> onValueChanged;

  int value() const { return value_; }
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void AddOptions(const std::vector<DropdownOption>& more);
  // Also sets the value back to 0, silently.
  void ClearOptions();
  void RefreshShownValue();

  bool IsExpanded() const { return list_.Alive(); }
  Ref<GameObject> list() const { return list_; }
  const std::vector<Ref<GameObject>>& items() const { return items_; }
  void Show();
  void Hide();

  void OnPointerClick(PointerEventData& event) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual Ref<GameObject> CreateBlocker(Canvas& rootCanvas);
  virtual void DestroyBlocker(const Ref<GameObject>& blocker);
  virtual Ref<GameObject> CreateDropdownList(Transform& canvasRoot);
  virtual void DestroyDropdownList(const Ref<GameObject>& list);
  virtual Ref<GameObject> CreateItem(Transform& list, int index, const DropdownOption& option);
  virtual void DestroyItem(const Ref<GameObject>& item);

 private:
  friend class DropdownItem;
  void Set(int value, bool notify);
  void OnSelectItem(int index);
  int Clamped(int value) const;

  int value_ = 0;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
  std::vector<Ref<GameObject>> items_;
};

// One option in an open list.
class DropdownItem : public Component, public PointerClickHandler {
 public:
  Ref<Dropdown> owner;
  int index = 0;
  bool selected = false;  // the current value when the list opened
  Ref<Text> text;
  Ref<Image> image;
  void OnPointerClick(PointerEventData& event) override;
};

// The full-canvas cover under an open list; a tap on it closes the list.
class DropdownBlocker : public Component, public PointerClickHandler {
 public:
  Ref<Dropdown> owner;
  void OnPointerClick(PointerEventData& event) override;
};

}  // namespace engine
