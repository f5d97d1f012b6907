/*
 * Checks a dropdown's value rules and the life of its option list, from the opening tap to
 * destruction. The fixture puts the control above the screen centre and a button below it, then
 * records value changes in one vector and hook calls in another. Tests either set the value
 * directly or tap through the simulated pointer, which opens the list, creates its items and
 * closes it again. A reference to the list is taken while it is open, so that its destruction can
 * be seen afterwards.
 */
#include "platform/engine/ui/dropdown.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// A subclass that hooks the list's opening and destruction, as the screens' dropdown does.
class HookedDropdown : public Dropdown {
 public:
  std::vector<std::string> steps;
  // Logs before forwarding to the base class, so "select" lands ahead of the items that the base
  // click creates. Logging afterwards would reverse the order the tests compare.
  void OnPointerClick(PointerEventData& e) override {
    steps.push_back("select");
    Dropdown::OnPointerClick(e);
  }

 protected:
  void DestroyDropdownList(const Ref<GameObject>& list) override {
    steps.push_back("deselect");
    Dropdown::DestroyDropdownList(list);
  }
  Ref<GameObject> CreateItem(Transform& list, int index, const DropdownOption& option) override {
    steps.push_back("item " + std::to_string(index));
    return Dropdown::CreateItem(list, index, option);
  }
};

class DropdownTest : public UiFixture {
 protected:
  DropdownTest() {
    auto o = Element("Flag", root(), {0, 400}, {400, 100});
    dropdown = o->AddComponent<HookedDropdown>();
    dropdown->captionText = Element("Caption", &o->transform(), {0, 0}, {400, 100}, false)->AddComponent<Text>();
    dropdown->AddOptions({{"Viet Nam", "flag_vn"}, {"France", "flag_fr"}, {"Japan", "flag_jp"}});
    dropdown->onValueChanged.AddListener([this](int v) { heard.push_back(v); });
    // The option sprites are registered so that drawing them does not count as using an unknown
    // name.
    for (auto* name : {"flag_vn", "flag_fr", "flag_jp"}) SpriteRegistry::Current().Register(name, {64, 48});
    MakeButton("Behind", root(), {0, -400});
  }
  Ref<HookedDropdown> dropdown;
  std::vector<int> heard;
};

TEST_F(DropdownTest, ValueIsClampedAndChangesAreHeardOnce) {
  // Each row starts from the value the previous one left. From 0, setting 5 clamps to 2 and is
  // heard; 7 also clamps to 2, which is no change, so it stays silent.
  const struct {
    int set;
    int value;
    bool heard;
  } steps[] = {{5, 2, true}, {7, 2, false}, {2, 2, false}, {-4, 0, true}, {1, 1, true}};
  for (const auto& s : steps) {
    const size_t before = heard.size();
    dropdown->SetValue(s.set);
    EXPECT_EQ(dropdown->value(), s.value) << "set " << s.set;
    EXPECT_EQ(heard.size() - before, s.heard ? 1u : 0u) << "set " << s.set;
  }
  EXPECT_EQ(dropdown->captionText->text, "France");

  dropdown->SetValueWithoutNotify(0);
  // Still the three changes from the table: this setter moves the value and the caption but calls
  // no listener.
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(dropdown->captionText->text, "Viet Nam");
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(dropdown->captionText->text, "");
}

TEST_F(DropdownTest, ListOpensOnTapAndIsDestroyedOnChoice) {
  Tap(CenterOf(dropdown->gameObject().Self()));
  ASSERT_TRUE(dropdown->IsExpanded());
  Ref<GameObject> list = dropdown->list();
  ASSERT_EQ(dropdown->items().size(), 3u);
  EXPECT_EQ(dropdown->steps, (std::vector<std::string>{"select", "item 0", "item 1", "item 2"}));
  // The list hangs below the control.
  auto listRect = list->GetComponent<RectTransform>()->screenRect();
  // The control's centre is at y = 960 + 400 = 1360 and it is 100 high, so its lower edge, where
  // the list's top must sit, is 1360 - 50 = 1310.
  EXPECT_NEAR(listRect.y + listRect.height, 1310.f, 1e-3f);

  Tap(CenterOf(dropdown->items()[2]));
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(heard, std::vector<int>{2});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_FALSE(list);  // destroyed at the end of that frame
  EXPECT_EQ(dropdown->steps.back(), "deselect");
}

TEST_F(DropdownTest, TapOutsideClosesWithoutChoosingAndReachesNothingBelow) {
  Tap(CenterOf(dropdown->gameObject().Self()));
  Ref<GameObject> list = dropdown->list();
  Tap({540, 560});  // over the button behind the blocker
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_FALSE(list);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(dropdown->steps.back(), "deselect");

  // The same tap now reaches the button, which shows that the blocker went away with the list and
  // that the first tap was really aimed at something clickable.
  Tap({540, 560});
  EXPECT_EQ(clicks, std::vector<std::string>{"Behind"});
}

TEST_F(DropdownTest, ChoosingTheCurrentValueClosesSilently) {
  dropdown->SetValue(1);
  // Going from 0 to 1 was itself heard, so the record is emptied before the silent choice is
  // tested.
  heard.clear();
  Tap(CenterOf(dropdown->gameObject().Self()));
  Tap(CenterOf(dropdown->items()[1]));
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, DisabledOrNotInteractableDoesNotOpen) {
  dropdown->interactable = false;
  Tap(CenterOf(dropdown->gameObject().Self()));
  EXPECT_FALSE(dropdown->IsExpanded());

  dropdown->interactable = true;
  Tap(CenterOf(dropdown->gameObject().Self()));
  Ref<GameObject> list = dropdown->list();
  dropdown->gameObject().SetActive(false);  // hiding the control closes its list
  engine.Frame();
  EXPECT_FALSE(list);
}

}  // namespace
}  // namespace engine::testing
