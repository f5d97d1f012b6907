// The lucky wheel's free-spin cooldown, counted by the race flow while the race scene stands.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/log/debug_log.h"
#include "tests/gameplay/flow/race_scene_fixture.h"

namespace {

// Stores a cooldown and a free-spin count, opens the race scene over them, and checks how the race
// flow counts the cooldown down. OpenWith writes both preferences before the scene loads, so the
// start steps already find them. The tests then move the engine's clock and compare the stored
// seconds, the free spins, the display and the counting flag. Every test must call OpenWith before
// it touches the clock or the UI. A count that runs out pays one spin, while a cooldown that is
// cleared or stopped pays none.
class SpinTimer : public RaceSceneTest {
 protected:
  // The race scene over a stored cooldown and free-spin count.
  void OpenWith(int timeSpin, int freeSpin = 0) {
    Setup setup;
    setup.bareRacers = true;
    setup.ads = false;
    // Captured by value, because Open runs this later, after the level and bonus preferences are
    // saved and before the scene loads.
    setup.stored = [=] {
      Prefs::SAVE_FREE_SPIN(freeSpin);
      Prefs::SAVE_TIME_SPIN(timeSpin);
    };
    Open(setup);
  }
  bool DisplayShown() { return ui()->spinUI->TimeDailyObject->activeSelf(); }
  std::string Display() { return ui()->spinUI->timeDayli->text; }
};

TEST_F(SpinTimer, TheFirstSecondIsTakenOneFrameAfterTheStartAndShownAsMinutesAndSeconds) {
  struct Case {
    int stored;
    const char* shown;
  };
  // The text drops whole hours: 3662 becomes 3661 s, which is 1 h 1 min 1 s and reads 01:01, and
  // 3601 becomes 3600 s and reads 00:00.
  const Case cases[] = {{76, "01:15"}, {11, "00:10"}, {3662, "01:01"}, {3601, "00:00"}};
  for (const auto& c : cases) {
    OpenWith(c.stored);  // the start steps ran in one frame
    EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), c.stored) << c.stored;
    engine().Frame();
    EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), c.stored - 1) << c.stored;
    EXPECT_TRUE(DisplayShown()) << c.stored;
    EXPECT_EQ(Display(), c.shown) << c.stored;
  }
}

TEST_F(SpinTimer, TheCountAddsOneFreeSpinWhenItRunsOutAndHidesTheDisplay) {
  OpenWith(3);
  engine().Frame();
  EXPECT_EQ(Display(), "00:02");
  engine().RunFor(1.0);
  EXPECT_EQ(Display(), "00:01");
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 0);
  engine().RunFor(1.0);
  EXPECT_EQ(Display(), "00:00");
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 1);
  EXPECT_FALSE(DisplayShown());
  EXPECT_FALSE(gm()->isCountingTimeSpin());
  // Three more seconds show that the finished count does not pay its spin again.
  engine().RunFor(3.0);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 1);
}

TEST_F(SpinTimer, TimeSpinDuringACountStartsNoSecondOneAndTheSpinIsAddedOnce) {
  OpenWith(6);
  engine().Frame();
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 5);
  gm()->TimeSpin();  // the wheel, with no free spin left
  engine().RunFor(2.0);
  // A second count would take two a second and leave 1 here instead of 3.
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 3);  // one second a second
  engine().RunFor(4.0);
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 1);
  EXPECT_FALSE(DisplayShown());
}

TEST_F(SpinTimer, TimeSpinWithAFreeSpinLeftClearsTheCooldownAndTheRunningCountEnds) {
  OpenWith(30);
  engine().RunFor(1.0);
  ASSERT_TRUE(DisplayShown());
  Prefs::SAVE_FREE_SPIN(1);
  gm()->TimeSpin();
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
  // The stored cooldown is nought at once, but the count needs its next one-second step to notice
  // and hide the display.
  engine().RunFor(1.1);
  EXPECT_FALSE(DisplayShown());
  EXPECT_FALSE(gm()->isCountingTimeSpin());
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 1);
}

TEST_F(SpinTimer, AFreeSpinAtTheSceneStartClearsTheCooldown) {
  OpenWith(40, 1);
  engine().RunFor(1.0);
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
  EXPECT_FALSE(DisplayShown());
}

TEST_F(SpinTimer, StopTimeSpinClearsTheCooldownWithOrWithoutACount) {
  // No count running.
  OpenWith(0);
  engine().RunFor(0.1);
  ASSERT_FALSE(gm()->isCountingTimeSpin());
  // Set by hand, so that the stop has a cooldown and a display to clear although nothing is
  // counting.
  Prefs::SAVE_TIME_SPIN(50);
  ui()->spinUI->TimeDailyObject->SetActive(true);
  gm()->StopTimeSpin();
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
  EXPECT_FALSE(DisplayShown());

  // A count running: it stops and adds no spin.
  OpenWith(20);
  engine().RunFor(2.0);
  ASSERT_TRUE(gm()->isCountingTimeSpin());
  gm()->StopTimeSpin();
  EXPECT_FALSE(gm()->isCountingTimeSpin());
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
  EXPECT_FALSE(DisplayShown());
  engine().RunFor(2.0);
  // Unlike a cooldown that runs down to nought, a stopped one pays no spin.
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 0);
}

TEST_F(SpinTimer, TheCountStandsStillAtTimeScaleNought) {
  OpenWith(10);
  engine().Frame();
  engine::Time::SetTimeScale(0.f);
  engine().RunFor(3.0);
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 9);
  engine::Time::SetTimeScale(1.f);
  // Slightly over a second, so that the frame that completes the second is surely included.
  engine().RunFor(1.02);
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 8);
}

TEST_F(SpinTimer, ANegativeStoredCooldownIsReportedAndGivesTheSpinBackAtOnce) {
  OpenWith(-5);
  engine().Frame();
  EXPECT_TRUE(engine().log().Contains(engine::LogLevel::Warning, "cooldown of -5"));
  EXPECT_FALSE(DisplayShown());
  EXPECT_FALSE(gm()->isCountingTimeSpin());
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 1);  // run out, so its spin is due
}

}  // namespace
