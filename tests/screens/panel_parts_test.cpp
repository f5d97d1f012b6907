// Small parts of the screens: the count label, the dropdown's open and close hooks, the
// panel pop-in in real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui.h"
#include "platform/engine/ui/ui_tree.h"
#include "screens/base_panel.h"
#include "screens/custom_dropdown.h"
#include "screens/plus_anim.h"

namespace {

using engine::Ref;

// Exercises single UI components on small object trees built by hand, with an engine but no race
// scene. The fixture supplies a canvas, and each of its tests hangs one component under it, wires
// the component's fields itself and then moves time or taps by path. The pop-in test needs no
// canvas and creates its own engine.
class Parts : public ::testing::Test {
 protected:
  Parts() {
    canvas_ = engine::CreateUiObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
  }
  // Declared before canvas_, so it is destroyed after the canvas reference is released.
  engine::Engine engine_;
  Ref<engine::GameObject> canvas_;
};

TEST_F(Parts, CountLabelReadsSignedAndShowsItsIconOnlyWithASprite) {
  auto object = engine::CreateUiObject("PlusAnim", &canvas_->transform());
  auto label = object->AddComponent<PlusAnim>();
  label->plusCountText = engine::CreateUiObject("Count", &object->transform())->AddComponent<engine::Text>();
  label->image = engine::CreateUiObject("Icon", &object->transform())->AddComponent<engine::Image>();
  // Only a positive count gets a written sign: 0 stays bare and a negative number brings its own
  // minus.
  const std::pair<int, const char*> cases[] = {{1, "+1"}, {25, "+25"}, {0, "0"}, {-1000, "-1000"}};
  for (auto [count, text] : cases) {
    label->SetCount(count);
    EXPECT_EQ(label->plusCountText->text, text);
  }
  label->SetSprite("");
  EXPECT_FALSE(label->image->gameObject().activeSelf());
  label->SetSprite("booster_blizzard");
  EXPECT_TRUE(label->image->gameObject().activeSelf());
  EXPECT_EQ(label->image->sprite, "booster_blizzard");

  auto parent = engine::CreateUiObject("Counter", &canvas_->transform());
  parent->transform().SetLocalScale(glm::vec3(2.f));
  object->transform().SetLocalScale(glm::vec3(3.f));
  // The label's own scale of 3 is replaced by 1 under the new parent, and its position becomes a
  // fixed offset of 50 above the anchor.
  label->SetParent(parent->transform());
  EXPECT_EQ(object->transform().localScale(), glm::vec3(1.f));
  EXPECT_EQ(label->rectTransform()->anchoredPosition, glm::vec2(0.f, 50.f));

  // The rise runs in game time: a pause holds it.
  engine_.SetTimeScale(0);
  label->PlayAnim(50.f);
  engine_.RunFor(0.5);
  EXPECT_FLOAT_EQ(label->rectTransform()->anchoredPosition.y, 50.f);
  engine_.SetTimeScale(1);
  // PlayAnim(50) lifts the label from 50 to 100, and 0.21 s of running time is enough to finish.
  engine_.RunFor(0.21);
  EXPECT_FLOAT_EQ(label->rectTransform()->anchoredPosition.y, 100.f);
}

TEST_F(Parts, DropdownTellsItsOwnerWhenTheListOpensAndCloses) {
  auto object = engine::CreateUiObject("Flags", &canvas_->transform());
  object->AddComponent<engine::Image>();
  auto dropdown = object->AddComponent<CustomDropDown>();
  dropdown->AddOptions({{"FR", ""}, {"JP", ""}, {"VN", ""}});
  std::vector<std::string> heard;
  auto tap = [&] {
    engine::TapPath("Canvas/Flags");
    engine_.Frame();
  };
  tap();  // no hooks yet: the plain dropdown
  EXPECT_TRUE(dropdown->IsExpanded());
  // Closed before the hooks are set, so the first opening leaves nothing in heard.
  dropdown->Hide();
  // The open state is recorded inside the hook: "select, closed" proves that it runs before the
  // list expands.
  dropdown->OnSelectAction = [&] { heard.push_back(dropdown->IsExpanded() ? "select, open" : "select, closed"); };
  dropdown->OnDeselectAction = [&] { heard.push_back("deselect"); };
  tap();
  ASSERT_TRUE(dropdown->IsExpanded());
  // The item's path is looked up at run time because the list's objects exist only once it is
  // open. Picking the third item gives value 2 and closes the list, hence the first "deselect".
  engine::TapPath(engine::ui::PathOf(*dropdown->items()[2]));
  engine_.Frame();
  EXPECT_EQ(dropdown->value(), 2);
  tap();
  object->SetActive(false);  // closes the list too
  EXPECT_EQ(heard, (std::vector<std::string>{"select, closed", "deselect", "select, closed", "deselect"}));
}

TEST(PanelPopIn, PlaysInRealTimeWhileTheGameIsPaused) {
  engine::Engine engine;
  auto object = engine::CreateUiObject("Panel");
  // Inactive until main is set and time is stopped, so the activation below is the one that starts
  // the animation.
  object->SetActive(false);
  auto content = engine::CreateUiObject("Main", &object->transform());
  auto panel = object->AddComponent<BasePanel>();
  panel->main = content->transform().Self<engine::Transform>();
  engine.SetTimeScale(0);
  object->SetActive(true);
  // Checked before any time runs: the start scale must be applied on activation, not on the next
  // frame.
  EXPECT_FLOAT_EQ(content->transform().localScale().x, BasePanel::kPopInScale);
  engine.RunFor(0.42);
  EXPECT_FLOAT_EQ(content->transform().localScale().x, 1.f);
}

}  // namespace
