// Small parts of the screens: the count label, the dropdown's open and close hooks, the
// panel pop-in in real time, and the daily reward's day check.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/prefs/date_time_text.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui.h"
#include "platform/engine/ui/ui_tree.h"
#include "screens/custom_dropdown.h"
#include "screens/plus_anim.h"
#include "screens/popup_daily.h"

namespace {

using engine::Ref;

class Parts : public ::testing::Test {
 protected:
  Parts() {
    canvas_ = engine::CreateUiObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
  }
  engine::Engine engine_;
  Ref<engine::GameObject> canvas_;
};

TEST_F(Parts, CountLabelReadsSignedAndShowsItsIconOnlyWithASprite) {
  auto object = engine::CreateUiObject("PlusAnim", &canvas_->transform());
  auto label = object->AddComponent<PlusAnim>();
  label->plusCountText = engine::CreateUiObject("Count", &object->transform())->AddComponent<engine::Text>();
  label->image = engine::CreateUiObject("Icon", &object->transform())->AddComponent<engine::Image>();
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
  label->SetParent(parent->transform());
  EXPECT_EQ(object->transform().localScale(), glm::vec3(1.f));
  EXPECT_EQ(label->rectTransform()->anchoredPosition, glm::vec2(0.f, 50.f));

  // The rise runs in game time: a pause holds it.
  engine_.SetTimeScale(0);
  label->PlayAnim(50.f);
  engine_.RunFor(0.5);
  EXPECT_FLOAT_EQ(label->rectTransform()->anchoredPosition.y, 50.f);
  engine_.SetTimeScale(1);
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
  dropdown->Hide();
  dropdown->OnSelectAction = [&] { heard.push_back(dropdown->IsExpanded() ? "select, open" : "select, closed"); };
  dropdown->OnDeselectAction = [&] { heard.push_back("deselect"); };
  tap();
  ASSERT_TRUE(dropdown->IsExpanded());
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
  object->SetActive(false);
  auto content = engine::CreateUiObject("Main", &object->transform());
  auto panel = object->AddComponent<BasePanel>();
  panel->main = content->transform().Self<engine::Transform>();
  engine.SetTimeScale(0);
  object->SetActive(true);
  EXPECT_FLOAT_EQ(content->transform().localScale().x, BasePanel::kPopInScale);
  engine.RunFor(0.42);
  EXPECT_FLOAT_EQ(content->transform().localScale().x, 1.f);
}

// ---- the daily day check ----

struct DailyCase {
  const char* name;
  const char* stored;  // "" for nothing stored
  int lastDay;
  const char* now;
  bool due;
  int day;
};

void PrintTo(const DailyCase& c, std::ostream* os) { *os << c.name; }

class DailyCheck : public ::testing::TestWithParam<DailyCase> {};

int64_t UnixOf(const char* text) {
  auto local = ParseDateTime(text);
  EXPECT_TRUE(local) << text;
  return local ? local->time_since_epoch().count() : 0;
}

TEST_P(DailyCheck, ConsecutiveCalendarDaysContinueTheCycleAnythingElseStartsIt) {
  const DailyCase& c = GetParam();
  engine::Engine engine;
  engine.clock().Set(UnixOf(c.now));
  if (*c.stored) Prefs::SAVE_TIME_DAILY(c.stored);
  Prefs::SAVE_DAILY(c.lastDay);
  auto popup = engine::GameObject::Create("Daily")->AddComponent<PopUpDaily>();
  popup->day = 6;
  EXPECT_EQ(popup->CheckDaily(), c.due);
  EXPECT_EQ(popup->day, c.due ? c.day : 6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DailyCheck,
    ::testing::Values(DailyCase{"NothingStored", "", 0, "2027-01-10 09:00", true, 1},
                      DailyCase{"NextDay", "2027-01-09 23:59", 3, "2027-01-10 00:01", true, 4},
                      DailyCase{"AfterDaySeven", "2027-01-09 08:00", 7, "2027-01-10 08:00", true, 1},
                      DailyCase{"ADayMissed", "2027-01-08 08:00", 3, "2027-01-10 08:00", true, 1},
                      DailyCase{"SameDayLater", "2027-01-10 08:00", 3, "2027-01-10 22:00", false, 0},
                      DailyCase{"ClockSetBack", "2027-01-10 08:00", 3, "2027-01-02 08:00", false, 0},
                      DailyCase{"IntoMarchOfALeapYearMissingThe29th", "2024-02-28 10:00", 2, "2024-03-01 10:00", true, 1},
                      DailyCase{"FromThe29thOfFebruary", "2024-02-29 10:00", 2, "2024-03-01 10:00", true, 3},
                      DailyCase{"NewYear", "2026-12-31 20:00", 5, "2027-01-01 07:00", true, 6},
                      DailyCase{"UnreadableStoredTime", "yesterday", 4, "2027-01-10 09:00", true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
