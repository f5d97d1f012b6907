// The daily reward calendar: the day check over calendar dates, the reward table plain
// and tripled (coins credited when their flight lands), the cells, where it leads after
// a claim, and a reward paid once per due day.
#include "screens/popup_daily.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/constants/string_const.h"
#include "foundation/prefs/date_time_text.h"
#include "gameplay/flow/game_manager.h"
#include "tests/screens/race_scene_fixture.h"
#include "tests/support/log_watch.h"

namespace {

using screens_test::RaceScene;

// Checks the daily reward in two layers. The table of dates calls CheckDaily on a bare popup with
// a chosen clock and stored state, which keeps the calendar rules apart from the scene; the later
// tests boot the race scene and claim mostly through its buttons. Both take their clock time from
// readable dates through UnixOf, which fails the test and returns 0 for text that doesn't parse.
// In the scene tests the clock is set from now_ whenever the engine starts, so moving to another
// day means changing now_ and booting again.
int64_t UnixOf(const char* text) {
  auto local = ParseDateTime(text);
  EXPECT_TRUE(local) << text;
  return local ? local->time_since_epoch().count() : 0;
}

// ---- the day check ----

struct DailyCase {
  const char* name;
  const char* stored;  // "" for nothing stored
  int lastDay;
  const char* now;
  bool due;
  // Expected day of the cycle, compared only in rows where a reward is due; the 0 in the other
  // rows is a filler.
  int day;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in a failure instead
// of its raw bytes.
void PrintTo(const DailyCase& c, std::ostream* os) { *os << c.name; }

class DailyCheck : public ::testing::TestWithParam<DailyCase> {};

TEST_P(DailyCheck, ConsecutiveCalendarDaysContinueTheCycleAnythingElseStartsIt) {
  const DailyCase& c = GetParam();
  engine::Engine engine;
  engine.clock().Set(UnixOf(c.now));
  // An empty text leaves the key unset, so the row tests a missing value and not a stored empty
  // one.
  if (*c.stored) Prefs::SAVE_TIME_DAILY(c.stored);
  Prefs::SAVE_DAILY(c.lastDay);
  auto popup = engine::GameObject::Create("Daily")->AddComponent<PopUpDaily>();
  // Set beforehand so that a check that finds nothing due can be seen to leave the day alone.
  popup->day = 6;
  EXPECT_EQ(popup->CheckDaily(), c.due);
  EXPECT_EQ(popup->due(), c.due);
  EXPECT_EQ(popup->day, c.due ? c.day : 6);
}

// Dates count, not elapsed hours: 23:59 to 00:01 is two minutes but a new day, so 3 becomes 4.
// From 28 February to 1 March a leap year skips the 29th and restarts at 1, while in 2027 the two
// dates are neighbours and 2 becomes 3. A stored day is clamped to 1..7 before it advances: 12
// counts as 7 and wraps to 1, -4 counts as 1 and gives 2. The lambda turns each row's name into
// the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, DailyCheck,
    ::testing::Values(DailyCase{"NothingStored", "", 0, "2027-01-10 09:00", true, 1},
                      DailyCase{"NextDay", "2027-01-09 23:59", 3, "2027-01-10 00:01", true, 4},
                      DailyCase{"AfterDaySeven", "2027-01-09 08:00", 7, "2027-01-10 08:00", true, 1},
                      DailyCase{"ADayMissed", "2027-01-08 08:00", 3, "2027-01-10 08:00", true, 1},
                      DailyCase{"AMonthLater", "2027-01-10 08:00", 3, "2027-02-10 08:00", true, 1},
                      DailyCase{"AYearLaterOnTheNextDay", "2026-01-09 08:00", 3, "2027-01-10 08:00", true, 1},
                      DailyCase{"SameDayLater", "2027-01-10 08:00", 3, "2027-01-10 22:00", false, 0},
                      DailyCase{"ClockSetBack", "2027-01-10 08:00", 3, "2027-01-02 08:00", false, 0},
                      DailyCase{"IntoFebruary", "2027-01-31 21:00", 1, "2027-02-01 06:00", true, 2},
                      DailyCase{"IntoMarchOfALeapYearMissingThe29th", "2024-02-28 10:00", 2, "2024-03-01 10:00", true, 1},
                      DailyCase{"FromThe29thOfFebruary", "2024-02-29 10:00", 2, "2024-03-01 10:00", true, 3},
                      DailyCase{"IntoMarchOfACommonYear", "2027-02-28 10:00", 2, "2027-03-01 10:00", true, 3},
                      DailyCase{"NewYear", "2026-12-31 20:00", 5, "2027-01-01 07:00", true, 6},
                      DailyCase{"UnreadableStoredTime", "yesterday", 4, "2027-01-10 09:00", true, 1},
                      DailyCase{"AStoredDayAboveSevenIsSeven", "2027-01-09 08:00", 12, "2027-01-10 08:00", true, 1},
                      DailyCase{"AStoredDayBelowOneIsOne", "2027-01-09 08:00", -4, "2027-01-10 08:00", true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the popup in the race scene ----

class Daily : public RaceScene {
 protected:
  // The day after 2027-03-09, the date many tests pass as the last claim, which makes the next day
  // of the cycle due.
  int64_t now_ = UnixOf("2027-03-10 09:00");
  void EngineStarted() override { engine().clock().Set(now_); }

  PopUpDaily& daily() { return *ui().popupDaily; }
  // Boots with `lastDay` claimed on `claimedOn` ("" for a fresh install), no coins, no
  // free spins and no boosters stored.
  void BootAfter(const char* claimedOn, int lastDay, const std::function<void()>& more = {}) {
    Boot(
        [&] {
          // Skipped for an empty date, so a fresh install has no stored time at all.
          if (*claimedOn) Prefs::SAVE_TIME_DAILY(claimedOn);
          Prefs::SAVE_DAILY(lastDay);
          Prefs::SAVE_FREE_SPIN(0);
          Prefs::SAVE_ICE(0);
          Prefs::SAVE_SPEED(0);
          Prefs::SAVE_SUPER_BALL(0);
          // Runs last, so a test can override the zeros above, for example to store one free spin.
          if (more) more();
        },
        false);
  }
  // The plain claim is a single tap; the tripled one pays only after an ad has been made ready,
  // opened by the button and watched to its reward.
  void Claim(bool x3) {
    if (!x3) return Tap(daily().claimButton);
    RewardReady();
    Tap(daily().claimX2Button);
    Watch();
  }
  // Coins reach the stored money only when the flight ends, so a money check before this call
  // still sees the old sum.
  void Land() { engine().RunFor(0.8); }  // the coin flight
};

struct RewardCase {
  int day;
  bool x3;
  bool skinOwned;
  // The boosters number is expected for each of the three kinds, not for their sum.
  int coins, spins, boosters;
  // Whether the claim itself unlocks the skin; false in the rows where it was owned before.
  bool skin;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
  *os << "day " << c.day << (c.x3 ? " x3" : "") << (c.skinOwned ? " skin owned" : "");
}

// WithParamInterface adds only the parameter, since the fixture already brings the test base class
// that TestWithParam would add a second time.
class Rewards : public Daily, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(Rewards, EachDayPaysItsTableAndCoinsLandWithTheirFlight) {
  const RewardCase& c = GetParam();
  // Day 1 is reached with nothing stored, any other day by a claim yesterday of the day before it:
  // day 7 boots with 6 as the last day.
  BootAfter(c.day == 1 ? "" : "2027-03-09 20:00", c.day - 1, [&] {
    if (c.skinOwned) Prefs::UNLOCK_SKIN(PopUpDaily::kDay7Skin);
  });
  ASSERT_TRUE(ui().IsActive(UIType::DAILY));
  ASSERT_EQ(daily().day, c.day);
  engine().RunFor(0.1);
  Claim(c.x3);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);  // still in the air
  Land();
  EXPECT_EQ(Prefs::SAVE_MONEY(), c.coins);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), c.spins);
  EXPECT_EQ(Prefs::SAVE_ICE(), c.boosters);
  EXPECT_EQ(Prefs::SAVE_SPEED(), c.boosters);
  EXPECT_EQ(Prefs::SAVE_SUPER_BALL(), c.boosters);
  EXPECT_EQ(Prefs::GET_UNLOCK_SKIN(PopUpDaily::kDay7Skin), c.skin || c.skinOwned);
  EXPECT_EQ(Prefs::SAVE_SKIN(), 0);  // unlocked, not worn
  EXPECT_EQ(Prefs::SAVE_DAILY(), c.day);
  EXPECT_EQ(Prefs::SAVE_TIME_DAILY(), "2027-03-10 09:00");  // when it was found due
  EXPECT_EQ(Count(StringConst::Suffixed(StringConst::CLAIM_DAILY_DAY_, c.day)), 1);
  // The reward event belongs to the ad, so a plain claim must leave it at zero while the claim
  // event above is logged in both cases.
  EXPECT_EQ(Count(StringConst::Suffixed(StringConst::REWARD_DAILY_, c.day)), c.x3 ? 1 : 0);
}

// Tripling multiplies coins, spins and boosters, but the skin is given once. On day 7 a missing
// skin comes with 2000 coins and 2 of each booster; when it is already owned the coins are 5000
// instead, so the tripled claim pays 15000 and 6 of each.
INSTANTIATE_TEST_SUITE_P(Table, Rewards,
                         ::testing::Values(RewardCase{1, false, false, 100, 0, 0, false},
                                           RewardCase{1, true, false, 300, 0, 0, false},
                                           RewardCase{2, false, false, 200, 0, 0, false},
                                           RewardCase{2, true, false, 600, 0, 0, false},
                                           RewardCase{3, false, false, 0, 3, 0, false},
                                           RewardCase{3, true, false, 0, 9, 0, false},
                                           RewardCase{4, false, false, 500, 0, 0, false},
                                           RewardCase{4, true, false, 1500, 0, 0, false},
                                           RewardCase{5, false, false, 0, 0, 1, false},
                                           RewardCase{5, true, false, 0, 0, 3, false},
                                           RewardCase{6, false, false, 1000, 0, 0, false},
                                           RewardCase{6, true, false, 3000, 0, 0, false},
                                           RewardCase{7, false, false, 2000, 0, 2, true},
                                           RewardCase{7, true, false, 6000, 0, 6, true},
                                           RewardCase{7, false, true, 5000, 0, 2, false},
                                           RewardCase{7, true, true, 15000, 0, 6, false}));

TEST_F(Daily, TheCellsShowTheClaimedDaysAndTheDueOneShines) {
  // Two days claimed makes day 3 due: cells 0 and 1 are ticked and cell 2 shines.
  BootAfter("2027-03-09 20:00", 2);
  ASSERT_EQ(daily().day, 3);
  for (int i = 0; i < PopUpDaily::kDays; ++i) {
    EXPECT_EQ(daily().items[i]->tick->activeSelf(), i < 2) << i;
    EXPECT_EQ(daily().items[i]->shining(), i == 2) << i;
  }
  EXPECT_TRUE(daily().claimButton->gameObject().activeSelf());
  Claim(false);
  // The claim moves cell 2 from shining to ticked at once, without waiting for the coins to land.
  for (int i = 0; i < PopUpDaily::kDays; ++i) {
    EXPECT_EQ(daily().items[i]->tick->activeSelf(), i < 3) << i;
    EXPECT_FALSE(daily().items[i]->shining()) << i;
  }
  EXPECT_FALSE(daily().claimButton->gameObject().activeSelf());
  EXPECT_FALSE(daily().claimX2Button->gameObject().activeSelf());
}

TEST_F(Daily, DaySevenShowsTheDailySkinOrTheCoinsOnceItIsOwned) {
  BootAfter("2027-03-09 20:00", 6);
  engine().RunFor(0.1);
  EXPECT_TRUE(daily().skinObject->activeSelf());
  EXPECT_EQ(daily().day7CoinText->text, "2000");
  EXPECT_EQ(daily().skinRewardDay7Image->sprite, "skin_12");
  EXPECT_EQ(daily().skinRewardDay7Text->text, "Hockey Star");  // the skin's name in the table

  // A second boot with the skin owned: the skin disappears and the text shows the larger sum that
  // the reward table pays in that case.
  BootAfter("2027-03-09 20:00", 6, [] { Prefs::UNLOCK_SKIN(PopUpDaily::kDay7Skin); });
  EXPECT_FALSE(daily().skinObject->activeSelf());
  EXPECT_EQ(daily().day7CoinText->text, "5000");
}

TEST_F(Daily, DayThreeStopsARunningCooldown) {
  BootAfter("2027-03-09 20:00", 2, [] { Prefs::SAVE_TIME_SPIN(60); });
  engine().RunFor(1.0);
  // Without a cooldown known to be running, the check after the claim would prove nothing.
  ASSERT_TRUE(gm().isCountingTimeSpin());
  Claim(false);
  EXPECT_FALSE(gm().isCountingTimeSpin());
  // The stored cooldown is cleared along with the running one, so a later boot has none to resume.
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 3);
}

TEST_F(Daily, TheFirstClaimLeadsHomeAndLaterOnesToTheWheelWhileSpinsAreStored) {
  BootAfter("", 0);
  ASSERT_TRUE(Prefs::ISFIRSTTIME());
  // A spin is in stock, so the wheel staying closed below is due to this being the first claim and
  // not to a lack of spins.
  Prefs::SAVE_FREE_SPIN(1);
  Claim(false);
  // 0.9 s and then 0.2 s put the two checks on either side of the one-second delay.
  engine().RunFor(0.9);
  EXPECT_TRUE(ui().IsActive(UIType::DAILY));  // for a second after the claim
  engine().RunFor(0.2);
  EXPECT_FALSE(ui().IsActive(UIType::DAILY));
  EXPECT_TRUE(ui().IsActive(UIType::START));
  EXPECT_FALSE(ui().IsActive(UIType::SPIN));
  EXPECT_FALSE(Prefs::ISFIRSTTIME());

  // One day in seconds. The clock takes the new value when the next boot starts the engine, and
  // the time stored by the first claim then lies on the previous date.
  now_ += 24 * 3600;
  BootAfter(Prefs::SAVE_TIME_DAILY().c_str(), 1, [] { Prefs::SAVE_FREE_SPIN(1); });
  ASSERT_EQ(daily().day, 2);
  Claim(false);
  engine().RunFor(1.1);
  EXPECT_FALSE(ui().IsActive(UIType::DAILY));
  EXPECT_TRUE(ui().IsActive(UIType::SPIN));
  EXPECT_FALSE(ui().IsActive(UIType::START));
}

TEST_F(Daily, ARewardIsPaidOncePerDueDay) {
  BootAfter("", 0);
  Claim(false);
  // Called directly because the buttons are hidden after a claim: the refusal has to come from the
  // claim itself, for the plain and the tripled form.
  daily().OnClaimButtonClick();  // a second claim
  daily().ClaimReward(true);
  Land();
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100);
  EXPECT_EQ(Count("CLAIM_DAILY_DAY_1"), 1);

  // Opened again on the same day: nothing is due, and a claim is refused.
  BootAfter(Prefs::SAVE_TIME_DAILY().c_str(), 1);
  // The stored date equals the clock's date, so the calendar doesn't open by itself.
  EXPECT_FALSE(ui().IsActive(UIType::DAILY));
  daily().ClaimReward(false);
  Land();
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100);  // the first claim's, nothing more
  EXPECT_EQ(Prefs::SAVE_DAILY(), 1);
  EXPECT_EQ(Count("CLAIM_DAILY_DAY_2"), 0);
}

TEST_F(Daily, ALateAdRewardPaysNothingOnceTheDayWasClaimed) {
  BootAfter("", 0);
  RewardReady();
  Tap(daily().claimX2Button);
  ads().Displayed().Hidden();  // closed early: no reward, the claim stays
  EXPECT_TRUE(daily().claimButton->gameObject().activeSelf());
  Tap(daily().claimButton);
  ads().Reward();  // the earlier ad's reward, late
  Land();
  // The plain day 1 sum; had the late reward paid too, it would be 100 + 300 = 400.
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100);
  EXPECT_EQ(Count("REWARD_DAILY_1"), 0);
  EXPECT_TRUE(race_.Logged(engine::LogLevel::Info, "pays nothing"));
}

TEST_F(Daily, WithoutAnAdTheTripleClaimDoesNothing) {
  BootAfter("", 0);
  // No ad was made ready, so the tap must neither pay nor use up the day.
  Tap(daily().claimX2Button);
  Land();
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);
  EXPECT_TRUE(daily().due());
  EXPECT_TRUE(daily().claimButton->gameObject().activeSelf());
}

TEST_F(Daily, BackClosesTheCalendarAndTheRewardStaysDue) {
  BootAfter("2027-03-09 20:00", 4);
  Tap(daily().backButton);
  EXPECT_FALSE(ui().IsActive(UIType::DAILY));
  EXPECT_TRUE(ui().IsActive(UIType::START));
  // Closing stores nothing: the last claimed day is still 4, so the reload below offers day 5
  // again.
  EXPECT_EQ(Prefs::SAVE_DAILY(), 4);
  Loading::Instance()->LoadScene("Game", false, 0.1f);
  ASSERT_TRUE(engine().RunUntil([&] { return engine().scenes().loadCount() == 3; }, 3.0));
  engine().RunFrames(2);
  EXPECT_TRUE(ui().IsActive(UIType::DAILY));
  EXPECT_EQ(ui().popupDaily->day, 5);
}

TEST_F(Daily, AStoredTimeThatIsNoDateIsDueAsDayOneWithAWarning) {
  // Read day first, this text names the clock's own date, yet it must not count as claimed today.
  // Its format doesn't parse, so the stored day 5 is ignored and the cycle starts again.
  BootAfter("10/03/2027 09:00", 5);
  EXPECT_TRUE(ui().IsActive(UIType::DAILY));
  EXPECT_EQ(daily().day, 1);
  EXPECT_TRUE(race_.Logged(engine::LogLevel::Warning, "Time.Daily"));
  Claim(false);
  // The claim replaces the unreadable text with one that the next check can parse.
  EXPECT_EQ(Prefs::SAVE_TIME_DAILY(), "2027-03-10 09:00");
}

}  // namespace
