// The race HUD: the booster locks by level, the booster buttons from stock or through an
// ad, the level text and the home button.
#include "screens/game_ui.h"

#include <gtest/gtest.h>

#include "tests/screens/race_scene_fixture.h"

namespace {

using screens_test::RaceScene;

// Drives the race HUD inside a booted scene: a test stores its preferences in the callback given
// to Boot, brings the HUD up, then reads its objects or taps its buttons and compares the stored
// stock and the logged events. Show has to come after Boot, because it works on the UI of the
// scene just booted. Locked and Button share one index, 0 for ice, 1 for the super ball and 2 for
// speed, so a single loop can check a lock together with its button. The home test skips Show and
// runs the countdown itself, since it needs a race in progress.
class Hud : public RaceScene {
 protected:
  GameUI& hud() { return *ui().gameUI; }
  void Show() {
    ui().SetUIActive(UIType::NEW, false);  // levels 2, 4 and 6 open it over everything
    ui().SetUIActive(UIType::GAME, true);
    hud().SetActiveBooster(true);
    engine().RunFrames(2);
  }
  bool Locked(size_t i) {
    engine::Ref<engine::GameObject> locks[] = {hud().iceLockObject, hud().superBallLockObject, hud().speedLockObject};
    return locks[i]->activeSelf();
  }
  engine::Ref<engine::Button> Button(size_t i) {
    engine::Ref<engine::Button> buttons[] = {hud().iceButton, hud().superBallButton, hud().speedButton};
    return buttons[i];
  }
};

TEST_F(Hud, BoostersUnlockAtLevelsTwoFourAndSix) {
  // Levels 3 and 5 check that nothing opens between the thresholds, and 9 that all three stay open
  // past the last one.
  const std::pair<int, std::array<bool, 3>> cases[] = {{1, {false, false, false}}, {2, {true, false, false}},
                                                       {3, {true, false, false}},  {4, {true, true, false}},
                                                       {5, {true, true, false}},   {6, {true, true, true}},
                                                       {9, {true, true, true}}};
  for (const auto& [level, open] : cases) {
    // The init capture copies the structured binding, which a C++17 lambda can't capture by name.
    Boot([level = level] { Prefs::SAVE_LEVEL(level); });
    Show();
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(Button(i)->gameObject().activeSelf(), open[i]) << "level " << level << " booster " << i;
      EXPECT_EQ(Locked(i), !open[i]) << "level " << level << " booster " << i;
    }
    EXPECT_EQ(hud().levelText->text, std::to_string(level));
  }
}

TEST_F(Hud, ABoosterFromStockUsesOneThenTheButtonOffersAnAd) {
  Boot([] { Prefs::SAVE_LEVEL(6); });
  Show();
  // The test stores no ice count, so this 1 is what a boot without stored stock gives.
  EXPECT_EQ(hud().iceCountText->text, "1");
  EXPECT_FALSE(hud().iceAdsIcon->activeSelf());
  Tap(hud().iceButton);
  EXPECT_EQ(Prefs::SAVE_ICE(), 0);
  EXPECT_FALSE(hud().iceCountText->gameObject().activeSelf());
  EXPECT_TRUE(hud().iceAdsIcon->activeSelf());
  EXPECT_EQ(Count("USE_ICE"), 1);
  EXPECT_TRUE(engine().log().Contains(engine::LogLevel::Info, "Booster 3 used"));

  // Empty, with no ad ready: nothing.
  Tap(hud().iceButton);
  EXPECT_EQ(Count("USE_ICE"), 1);
  EXPECT_EQ(Count("REWARD_ICE"), 0);

  // Empty, with an ad: used after the reward, three events, the stock stays at 0.
  RewardReady();
  Tap(hud().iceButton);
  EXPECT_EQ(Count("REWARD_ICE"), 0);
  Watch();
  EXPECT_EQ(Count("REWARD_ICE"), 1);
  EXPECT_EQ(Count("BUY_ICE"), 1);
  // One use from stock plus one from the ad.
  EXPECT_EQ(Count("USE_ICE"), 2);
  EXPECT_EQ(Prefs::SAVE_ICE(), 0);
}

TEST_F(Hud, EachBoosterSpendsItsOwnStockAndLogsItsOwnEvent) {
  Boot([] {
    Prefs::SAVE_LEVEL(6);
    Prefs::SAVE_SUPER_BALL(3);
    Prefs::SAVE_SPEED(2);
  });
  Show();
  Tap(hud().superBallButton);
  Tap(hud().speedButton);
  EXPECT_EQ(Prefs::SAVE_SUPER_BALL(), 2);
  EXPECT_EQ(Prefs::SAVE_SPEED(), 1);
  // Ice stays untouched, which would catch a button wired to another booster's stock.
  EXPECT_EQ(Prefs::SAVE_ICE(), 1);
  EXPECT_EQ(hud().superBallCountText->text, "2");
  EXPECT_EQ(Count("USE_SIZE"), 1);
  EXPECT_EQ(Count("USE_SPEED"), 1);
}

TEST_F(Hud, OnTheBonusLevelTheLevelTextIsTheLocalizedCaption) {
  Boot([] {
    Prefs::SAVE_LEVEL(6);
    Prefs::SAVE_BONUS_MAP(true);
  });
  Show();
  std::string caption;
  // The expected caption comes from the same string table, so the check holds whatever the
  // language.
  ASSERT_TRUE(engine::LocalizationSettings::Get().TryGet("GameString", "Bonus", caption));
  EXPECT_EQ(hud().levelText->text, caption);
}

TEST_F(Hud, HomeMidRaceReloadsTheSceneAtTheSameLevel) {
  Boot([] { Prefs::SAVE_LEVEL(4); });
  ui().SetUIActive(UIType::NEW, false);
  gm().CountDownStart();
  ui().SetUIActive(UIType::GAME, true);
  engine().RunFor(4.5);
  ASSERT_TRUE(gm().IsPlaying());
  // Read before the tap, so the wait below accepts exactly one further load.
  const int loads = engine().scenes().loadCount();
  Tap(hud().homeButton);
  ASSERT_TRUE(engine().RunUntil([&] { return engine().scenes().loadCount() == loads + 1; }, 3.0));
  engine().RunFrames(2);
  EXPECT_EQ(Prefs::SAVE_LEVEL(), 4);
  EXPECT_TRUE(ui().IsActive(UIType::START));
}

}  // namespace
