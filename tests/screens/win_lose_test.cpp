// The win and lose screens: the level advance and bonus flag, the needle and its bands,
// the rewards, paying once, and the reload after the credit.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "gameplay/racers/player.h"
#include "platform/engine/tween/tween.h"
#include "screens/lose_ui.h"
#include "screens/win_ui.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

using screens_test::RaceScene;

class EndScreens : public RaceScene {
 protected:
  // A won race: the multiplier kick's result, then the win screen 1 s later (no gift left).
  void Win(int multiplier) {
    Prefs::SAVE_GIFT_ID(-1);
    gm().Victory(multiplier);
    ASSERT_TRUE(engine().RunUntil([&] { return ui().IsActive(UIType::WIN); }, 2.0));
    engine().Frame();  // its first start
  }
  void Lose() {
    gm().SetEndCam(gm().player->transform().Self<engine::Transform>(), true);
    ASSERT_TRUE(engine().RunUntil([&] { return ui().IsActive(UIType::LOSE); }, 5.0));
    engine().Frame();
  }
  WinUI& win() { return *ui().winUI; }
  LoseUI& lose() { return *ui().loseUI; }
  // Runs until the coins have landed and the race scene has been reloaded; gives the
  // seconds of game time from now to the reload request.
  double UntilReload() {
    const double from = engine().time();
    const auto op = Loading::Instance()->asyncOperation;
    EXPECT_TRUE(engine().RunUntil([&] { return Loading::Instance()->asyncOperation != op; }, 5.0));
    return engine().time() - from;
  }
};

struct LevelCase {
  const char* name;
  int level;
  bool fromBonus;
  int storedAfter;
  bool bonusFlag;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class WinLevels : public EndScreens, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(WinLevels, FirstStartAdvancesTheLevelAndFlagsTheBonusAfterEveryFifth) {
  const LevelCase& c = GetParam();
  Boot([&] { Prefs::SAVE_LEVEL(c.level); });
  win().FromBonus = c.fromBonus;
  Win(1);
  EXPECT_EQ(Prefs::SAVE_LEVEL(), c.storedAfter);
  EXPECT_EQ(Prefs::SAVE_BONUS_MAP(), c.bonusFlag);
  // Shown again in the same scene, it advances nothing more.
  ui().SetUIActive(UIType::WIN, false);
  ui().SetUIActive(UIType::WIN, true);
  engine().RunFrames(3);
  EXPECT_EQ(Prefs::SAVE_LEVEL(), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, WinLevels,
                         ::testing::Values(LevelCase{"Four", 4, false, 5, false}, LevelCase{"Five", 5, false, 6, true},
                                           LevelCase{"Six", 6, false, 7, false}, LevelCase{"Ten", 10, false, 11, true},
                                           LevelCase{"AfterTheBonusLevel", 6, true, 6, false},
                                           LevelCase{"BonusAfterLevelTen", 11, true, 11, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NeedleBands, EdgesBelongToTheOuterBandOnTheLeftAndTheInnerOnTheRight) {
  const std::pair<float, int> cases[] = {{-26.f, 2},  {-19.2f, 2}, {-19.1f, 3}, {-11.7f, 3}, {-11.6f, 4},
                                         {-3.8f, 4},  {-3.7f, 5},  {0.f, 5},     {3.8f, 5},    {3.9f, 4},
                                         {11.7f, 4},  {11.8f, 3},  {19.2f, 3},   {19.3f, 2},   {26.f, 2}};
  for (auto [angle, multiplier] : cases) EXPECT_EQ(WinUI::BandMultiplier(angle), multiplier) << angle;
}

TEST_F(EndScreens, NeedleSwingsBetweenTheEndsAndSetsTheAdRewardAsItGoes) {
  Boot();
  Win(1);
  EXPECT_EQ(win().coinAddText->text, "+100");
  // From the start the ad reward follows the needle: at the centre X5.
  EXPECT_EQ(win().rewardAds, 500);
  EXPECT_EQ(win().getText->text, "X5");
  // The first swing from the centre takes half a full swing, every later one a full swing.
  const double start = engine().time();
  std::vector<double> ends;  // when the needle reaches an end
  float last = win().NeedleAngle();
  while (engine().time() - start < 2.4) {
    engine().Frame();
    const float a = win().NeedleAngle();
    if (std::abs(std::abs(a) - WinUI::maxAngle) < 0.01f && std::abs(std::abs(last) - WinUI::maxAngle) >= 0.01f)
      ends.push_back(engine().time() - start);
    if (std::abs(a + WinUI::maxAngle) < 0.01f) {
      EXPECT_EQ(win().rewardAds, 200);
    }
    last = a;
  }
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(ends[0], 0.75, 0.02);
  EXPECT_NEAR(ends[1] - ends[0], 1.5, 0.02);
  // A needle set past 180 degrees reads as the negative angle.
  engine::tween::Kill(*win().kim);
  win().kim->SetLocalEulerAngles({0.f, 0.f, 350.f});
  EXPECT_NEAR(win().NeedleAngle(), -10.f, 1e-3f);
}

TEST_F(EndScreens, ContinuePaysTheMultiplierOnceWhenTheFlightEndsAndReloadsOneSecondLater) {
  Boot([] { Prefs::SAVE_MONEY(7); });
  Win(3);
  const int loads = engine().scenes().loadCount();
  Tap(win().continueButton);
  win().OnContinueButtonClick();  // a second press, had the button let it through
  EXPECT_FALSE(win().continueButton->interactable);
  EXPECT_FALSE(win().adsButton->interactable);
  engine().RunFor(0.6);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 7);
  engine().RunFor(0.15);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 307);
  EXPECT_NEAR(UntilReload(), 0.95, 0.03);  // 1 s after the credit
  EXPECT_FALSE(Loading::Instance()->asyncOperation->allowSceneActivation);  // a 1 s bar
  ASSERT_TRUE(engine().RunUntil([&] { return engine().scenes().loadCount() == loads + 1; }, 2.0));
  engine().RunFor(3.0);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 307);
  EXPECT_EQ(engine().scenes().loadCount(), loads + 1);
  EXPECT_EQ(Prefs::SAVE_LEVEL(), 2);
}

// Stored numbers near the int limits: the credit and the level advance stop at the
// largest int; nothing wraps (the sanitizers would stop an overflow).
TEST_F(EndScreens, AWinNearTheIntLimitsSaturatesMoneyAndLevel) {
  struct Case {
    int money, level, moneyAfter, levelAfter;
  };
  const Case cases[] = {{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                        {INT_MAX - 100, INT_MAX - 1, INT_MAX, INT_MAX},
                        {INT_MIN, INT_MIN, INT_MIN + 300, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.money) + ", level " + std::to_string(c.level));
    race_.FreshInstall();
    Boot([&] {
      Prefs::SAVE_MONEY(c.money);
      engine::PlayerPrefs::SetInt("Level", c.level);
    });
    Win(3);
    EXPECT_EQ(Prefs::SAVE_LEVEL(), c.levelAfter);
    Tap(win().continueButton);
    engine().RunFor(1.0);
    EXPECT_EQ(Prefs::SAVE_MONEY(), c.moneyAfter);
    EXPECT_EQ(Prefs::SAVE_OWED_REWARD(), 0);
  }
}

// The level is stored when the win screen opens, the coins when their flight lands: the
// reward owed is stored with the level, so a game killed in between pays it at its next
// start, once.
TEST_F(EndScreens, AKillBetweenTheWinScreenAndTheCreditIsPaidOnceAtTheNextStart) {
  Boot([] { Prefs::SAVE_MONEY(7); });
  Win(2);
  engine().Frame();  // written at the end of a frame
  ASSERT_TRUE(race_.storage()->data());
  const engine::PrefsData atKill = *race_.storage()->data();  // what the file holds when the game is killed
  EXPECT_EQ(atKill.ints.at("Level"), 2);
  EXPECT_EQ(atKill.ints.at("Owed.Reward"), 200);
  EXPECT_EQ(atKill.ints.at("Money"), 7);

  race_.FreshInstall();
  race_.storage()->Save(atKill);
  Boot();
  EXPECT_EQ(Prefs::SAVE_MONEY(), 207);
  EXPECT_EQ(Prefs::SAVE_OWED_REWARD(), 0);
  EXPECT_TRUE(engine().log().Contains(engine::LogLevel::Info, "+200 owed by the last win credited"));
  Boot();
  EXPECT_EQ(Prefs::SAVE_MONEY(), 207);

  // Paid through the screen, nothing is owed after: the next start pays nothing more.
  Win(1);
  EXPECT_EQ(Prefs::SAVE_OWED_REWARD(), 100);
  win().OnContinueButtonClick();  // level 2's new-booster popup covers the button
  engine().RunFor(1.0);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 307);
  EXPECT_EQ(Prefs::SAVE_OWED_REWARD(), 0);
  Boot();
  EXPECT_EQ(Prefs::SAVE_MONEY(), 307);
}

TEST_F(EndScreens, AdRewardIsTheNeedlesAmountAtThePressAndAnEarlyPressNeverPaysNothing) {
  Boot();
  Prefs::SAVE_GIFT_ID(-1);
  win().SetMultiple(2);
  ui().SetUIActive(UIType::WIN, true);
  engine().Frame();  // first start: the needle starts
  RewardReady();
  win().OnAdsButtonClick();
  EXPECT_EQ(Count("REWARD_MULTIPLY"), 1);
  const int atPress = win().rewardAds;
  EXPECT_EQ(atPress, 1000);
  engine().RunFor(0.3);
  EXPECT_EQ(win().rewardAds, atPress);  // the needle stopped
  Watch();
  engine().RunFor(0.8);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 1000);
}

TEST_F(EndScreens, WithoutAnAdTheAdButtonStopsTheNeedleAndContinueStillPays) {
  Boot();
  Win(1);
  engine().RunFor(0.3);
  win().OnAdsButtonClick();
  const float stopped = win().NeedleAngle();
  engine().RunFor(0.5);
  EXPECT_FLOAT_EQ(win().NeedleAngle(), stopped);
  EXPECT_EQ(Count("REWARD_MULTIPLY"), 1);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);
  EXPECT_TRUE(win().continueButton->interactable);
  Tap(win().continueButton);
  engine().RunFor(0.8);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100);
}

TEST_F(EndScreens, ARewardArrivingAfterTheScreenPaidPaysNothingMore) {
  Boot();
  Win(1);
  RewardReady();
  win().OnAdsButtonClick();
  ads().Displayed().Hidden();  // closed before its reward came
  Tap(win().continueButton);
  engine().RunFor(0.8);
  ASSERT_EQ(Prefs::SAVE_MONEY(), 100);
  ads().Reward();
  engine().RunFor(1.0);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100);
  EXPECT_TRUE(win().paid());
}

TEST_F(EndScreens, LosePaysFiftyOrAHundredThroughTheAdAndKeepsTheLevel) {
  for (bool byAd : {false, true}) {
    race_.FreshInstall();
    Boot([] {
      Prefs::SAVE_LEVEL(3);
      Prefs::SAVE_SKIN(2);
    });
    Lose();
    EXPECT_EQ(Count("GAME_LOSE_LEVEL_3"), 1);
    EXPECT_EQ(lose().coinAddText->text, "+50");
    EXPECT_EQ(lose().coinAddByAdsText->text, "100");
    for (size_t i = 0; i < lose().listSkinObject.size(); ++i) {
      EXPECT_EQ(lose().listSkinObject[i]->activeSelf(), i == 2);
    }
    if (byAd) {
      RewardReady();
      Tap(lose().adsButton);
      Watch();
    } else {
      Tap(lose().continueButton);
    }
    lose().OnContinueButtonClick();
    engine().RunFor(0.8);
    EXPECT_EQ(Prefs::SAVE_MONEY(), byAd ? 100 : 50);
    EXPECT_NEAR(UntilReload(), 0.9, 0.05);  // 1 s after the credit
    EXPECT_EQ(Prefs::SAVE_LEVEL(), 3);
  }
}

}  // namespace
