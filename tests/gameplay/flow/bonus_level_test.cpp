// The bonus level: its 30 s clock, the early end at the 100th coin, the single payout,
// and the win screen with the rate popup after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "foundation/constants/observer_key.h"
#include "foundation/events/observer.h"
#include "gameplay/animation/player_animation.h"
#include "tests/gameplay/flow/race_scene_fixture.h"

namespace {

// The tests drive the level through the observer and read the outcome from the UI, the game
// manager and the human racer. Each one opens the scene, starts the race, and then sends coins or
// lets engine time pass.
class BonusLevel : public RaceSceneTest {
 protected:
  // The bonus level follows level 5; its race is stored as level 6.
  void OpenBonus(std::function<void()> stored = {}) {
    Setup setup;
    setup.level = 6;
    setup.bonus = true;
    setup.stored = std::move(stored);
    Open(setup);
  }
  // Sends the coins back to back with no frame in between, so all n reach the listeners at the
  // same engine time.
  void Coins(int n) {
    for (int i = 0; i < n; ++i) Observer::Instance().Notify(ObserverKey::CoinBonusMap);
  }
  std::string Timer() { return ui()->timerText->text; }
  bool TimerShown() { return ui()->timerText->gameObject().activeSelf(); }
  int Reward() { return ui()->winUI->money; }
  bool Walking() { return Racer(0).playerAnimation()->animator->GetBool("Walk"); }
};

TEST_F(BonusLevel, TheClockRunsThirtySecondsAndPaysFivePerCoin) {
  struct Case {
    int coins;
    int reward;
  };
  // 99 coins is the most that still leaves the ending to the clock, and it pays 99 x 5 = 495. The
  // zero case shows that the win screen opens even with nothing earned.
  for (const Case c : {Case{0, 0}, Case{99, 495}}) {
    OpenBonus();
    StartRace();
    EXPECT_EQ(Timer(), "30");
    EXPECT_TRUE(TimerShown());
    EXPECT_FALSE(ui()->gameUI->boostButtons->activeSelf());
    const double start = engine().time();
    engine().RunFor(10.0);
    EXPECT_EQ(Timer(), "20");
    Coins(c.coins);
    EXPECT_TRUE(gm()->IsPlaying()) << c.coins;

    // Ten of the thirty seconds are gone, so the 21 s limit leaves one second to spare over the 20
    // that remain.
    ASSERT_TRUE(engine().RunUntil([this] { return !gm()->IsPlaying(); }, 21.0)) << c.coins;
    EXPECT_NEAR(engine().time() - start, 30.0, 0.02) << c.coins;
    EXPECT_EQ(Timer(), "0");
    EXPECT_FALSE(TimerShown());
    EXPECT_FALSE(Walking());
    EXPECT_EQ(Reward(), c.reward);
    EXPECT_TRUE(ui()->winUI->FromBonus);
    EXPECT_EQ(Opened(UIType::WIN), 1);
  }
}

TEST_F(BonusLevel, TheHundredthCoinEndsTheLevelAtOnceAndStopsEveryCount) {
  OpenBonus([] {
    // No free spin and 600 on the spin timer give the race a spin count to run. The test asserts
    // that it runs, so finding it stopped later means something.
    Prefs::SAVE_FREE_SPIN(0);
    Prefs::SAVE_TIME_SPIN(600);
  });
  StartRace();
  engine().RunFor(3.0);
  ASSERT_TRUE(gm()->isCountingTimeSpin());
  // Splitting the coins 99 + 1 pins the threshold. No frame runs after the last one, so the level
  // has to end inside that notification.
  Coins(99);
  EXPECT_TRUE(gm()->IsPlaying());
  Coins(1);
  EXPECT_FALSE(gm()->IsPlaying());
  EXPECT_FALSE(TimerShown());
  EXPECT_FALSE(Walking());
  EXPECT_EQ(Reward(), 500);
  EXPECT_TRUE(ui()->winUI->FromBonus);
  EXPECT_EQ(Opened(UIType::WIN), 1);
  EXPECT_FALSE(gm()->isCountingTimeSpin());

  const std::string timer = Timer();
  const int spin = Prefs::SAVE_TIME_SPIN();
  // Thirty more seconds is as long as the whole clock, so a countdown left running would change
  // one of the values saved above.
  engine().RunFor(30.0);
  EXPECT_EQ(Timer(), timer);  // the clock stopped
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), spin);
  EXPECT_FALSE(ui()->teabreakObject->activeSelf());  // and the ad-break count
  EXPECT_EQ(Opened(UIType::WIN), 1);
}

TEST_F(BonusLevel, TheLevelPaysAndOpensItsScreenOnce) {
  struct Case {
    const char* name;
    std::function<void()> play;
    int reward;
  };
  const Case cases[] = {
      {"a 101st coin",
       [this] {
         Coins(100);
         engine().RunFor(1.0);
         Coins(1);
       },
       500},
      {"two coins in one step at 99",
       [this] {
         Coins(99);
         // This makes 101 coins with no frame between the 100th and the next, yet the reward stays
         // 500, not 505.
         Coins(2);
       },
       500},
      {"coins after the clock ran out",
       [this] {
         Coins(10);
         engine().RunUntil([this] { return !gm()->IsPlaying(); }, 31.0);
         // These would bring the total to 100 and end the level a second time if they still
         // counted. The reward stays at 10 x 5 = 50.
         Coins(90);
       },
       50},
  };
  for (const auto& c : cases) {
    OpenBonus();
    StartRace();
    c.play();
    // A second is enough for the rate popup, which comes half a second after the win, so a
    // repeated one would show up in the count below.
    engine().RunFor(1.0);
    EXPECT_EQ(Reward(), c.reward) << c.name;
    EXPECT_EQ(Opened(UIType::WIN), 1) << c.name;
    EXPECT_LE(Opened(UIType::RATE), 1) << c.name;
    EXPECT_FALSE(gm()->IsPlaying()) << c.name;
  }
}

TEST_F(BonusLevel, TheRatePopupFollowsHalfASecondLaterOnlyWhenNotRatedAndAllowed) {
  struct Case {
    bool rated;
    bool canShowRate;
    bool opens;
  };
  for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
    OpenBonus([&] { Prefs::SAVE_RATE_5_STAR(c.rated); });
    // This is a static shared by all cases, so each case has to set it before its last coin.
    ManagerAds::CanShowRate = c.canShowRate;
    StartRace();
    Coins(100);
    EXPECT_TRUE(Shown(UIType::WIN));
    // 0.45 s and then 0.1 s more bracket the half second: still closed at 0.45, open by 0.55 if it
    // opens at all.
    engine().RunFor(0.45);
    EXPECT_EQ(Opened(UIType::RATE), 0);
    engine().RunFor(0.1);
    EXPECT_EQ(Opened(UIType::RATE), c.opens ? 1 : 0) << "rated " << c.rated << ", allowed " << c.canShowRate;
  }
}

}  // namespace
