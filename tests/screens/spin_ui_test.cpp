// The lucky wheel: the weighted draw, the turn and where the wheel rests, each kind of
// prize, the triple by an ad, the free spin or the ad's, the cooldown, the lamps, and a
// prize never lost nor paid twice.
#include "screens/spin_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/game/headless_player.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

using screens_test::RaceScene;

class Wheel : public RaceScene {
 protected:
  // The race scene on the home screen with `freeSpins` stored, then the wheel opened.
  void Open(int freeSpins, const std::function<void()>& more = {}) {
    Boot([&] {
      Prefs::SAVE_FREE_SPIN(freeSpins);
      Prefs::SAVE_ICE(0);
      Prefs::SAVE_SPEED(0);
      Prefs::SAVE_SUPER_BALL(0);
      if (more) more();
    });
    ui().SetUIActive(UIType::SPIN, true);
    race_.Step(2);  // the wheel's start, and its strings
  }
  SpinUI& spin() { return *ui().spinUI; }
  // Turns the wheel onto segment `position`, as a spin that drew it, and waits for the stop.
  void SpinOnto(int position) {
    spin().itemNumber = position;
    spin().Spining();
    engine().RunFor(spin().timeRotate + 0.1);
  }
  int SegmentOf(const std::string& sprite) {
    for (size_t i = 0; i < spin().InfoOfGift.size(); ++i)
      if (spin().InfoOfGift[i].spriteGift == sprite) return static_cast<int>(i);
    ADD_FAILURE() << sprite;
    return 0;
  }
  float RestAngle() {
    float z = std::fmod(spin().spinningColumn->localEulerAngles().z, 360.f);
    return z < 0.f ? z + 360.f : z;
  }
  int LampsLit() {
    int lit = 0;
    for (const auto& lamp : spin().listLightObject) lit += lamp->activeSelf() ? 1 : 0;
    return lit;
  }
};

TEST_F(Wheel, TheDrawFollowsTheWeights) {
  Open(1);
  int counts[8] = {};
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    spin().RandomRewards();
    ASSERT_GE(spin().itemNumber, 0);
    ASSERT_LT(spin().itemNumber, 8);
    ++counts[spin().itemNumber];
  }
  for (int j = 0; j < 8; ++j) {
    const double expected = draws * SpinUI::kWeights[j] / 100.0;
    EXPECT_NEAR(counts[j], expected, 4.0 * std::sqrt(expected) + 1.0) << "segment " << j;
  }
}

TEST_F(Wheel, TheWheelRestsOnTheDrawnSegmentAndTheNextTurnStartsThere) {
  Open(1);
  for (int position : {3, 0, 7, 3}) {
    const float before = RestAngle();
    spin().itemNumber = position;
    spin().Spining();
    engine().Frame();
    // No jump: the turn starts where the last one stopped.
    const float moved = std::fabs(RestAngle() - before);
    EXPECT_LT(std::min(moved, 360.f - moved), 20.f) << position;
    engine().RunFor(spin().timeRotate + 0.1);
    const float past = std::fmod(RestAngle() - spin().angleOfoneGift * static_cast<float>(position + 1) + 720.f, 360.f);
    EXPECT_GE(past, SpinUI::kExtraAngleMin - 0.01f) << position;
    EXPECT_LE(past, SpinUI::kExtraAngleMax + 0.01f) << position;
    spin().HideFXSpin();
  }
}

TEST_F(Wheel, WhileTurningNeitherSpinNorExitTakesATapAndTheLampsRun) {
  Open(2);
  Tap(spin().btnVideo);
  EXPECT_TRUE(spin().isSpinning);
  EXPECT_FALSE(spin().btnVideo->IsInteractable());
  EXPECT_FALSE(spin().btnExit->IsInteractable());
  engine().RunFor(1.0);
  const int lit = LampsLit();
  EXPECT_GE(lit, 1);
  EXPECT_LE(lit, 3);
  Tap(spin().btnExit);
  EXPECT_TRUE(ui().IsActive(UIType::SPIN));
  engine().RunFor(spin().timeRotate);
  EXPECT_FALSE(spin().isSpinning);
  EXPECT_TRUE(spin().btnExit->IsInteractable());
  EXPECT_TRUE(spin().prizeShown());
  EXPECT_FALSE(spin().btnVideo->gameObject().activeSelf());
  engine().RunFor(1.0);  // three blinks, then dark
  EXPECT_EQ(LampsLit(), 0);
}

TEST_F(Wheel, ACoinPrizeIsCreditedWhenCollectedOnceItsCoinsLand) {
  Open(1);
  const int segment = 0;  // 100 coins
  ASSERT_EQ(spin().InfoOfGift[segment].typeGift, TypeGift::COIN);
  SpinOnto(segment);
  EXPECT_EQ(spin().txtGift->text, "100");
  EXPECT_TRUE(spin().claimX2Button->gameObject().activeSelf());
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);
  Tap(spin().claimButton);
  EXPECT_FALSE(spin().prizeShown());
  EXPECT_TRUE(spin().btnVideo->gameObject().activeSelf());
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);  // in the air
  engine().RunFor(0.8);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100);
}

TEST_F(Wheel, TheTripleByAnAdPaysThreeTimesTheCoinsOrTheBoosters) {
  Open(1);
  SpinOnto(0);
  RewardReady();
  Tap(spin().claimX2Button);
  Watch();
  EXPECT_FALSE(spin().prizeShown());
  engine().RunFor(0.8);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 300);

  const int ball = SegmentOf("prize_super_ball");  // 2 Super Balls
  SpinOnto(ball);
  EXPECT_EQ(Prefs::SAVE_SUPER_BALL(), 2);  // at the stop
  RewardReady();
  Tap(spin().claimX2Button);
  Watch();
  EXPECT_EQ(Prefs::SAVE_SUPER_BALL(), 6);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 300);
}

TEST_F(Wheel, EachBoosterSegmentRaisesItsOwnStock) {
  Open(1);
  struct Case {
    const char* sprite;
    int (*stock)();
  };
  const Case cases[] = {{"prize_blizzard", &Prefs::SAVE_ICE},
                        {"prize_super_speed", &Prefs::SAVE_SPEED},
                        {"prize_super_ball", &Prefs::SAVE_SUPER_BALL}};
  for (const auto& c : cases) {
    const int segment = SegmentOf(c.sprite);
    const int before = c.stock();
    SpinOnto(segment);
    EXPECT_EQ(c.stock(), before + spin().InfoOfGift[segment].Amount) << c.sprite;
    EXPECT_EQ(spin().txtGift->text, std::to_string(spin().InfoOfGift[segment].Amount));
    Tap(spin().claimButton);
    EXPECT_EQ(c.stock(), before + spin().InfoOfGift[segment].Amount) << c.sprite;
  }
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);
}

TEST_F(Wheel, ASkinPrizeUnlocksALockedSkinWithoutATripleAndNothingWhenAllAreOwned) {
  Open(1);
  const int segment = SegmentOf("prize_skin");
  SpinOnto(segment);
  EXPECT_TRUE(spin().prizeShown());
  EXPECT_FALSE(spin().claimX2Button->gameObject().activeSelf());
  EXPECT_FALSE(spin().txtGift->gameObject().activeSelf());
  int owned = 0;
  for (const auto& skin : gm().listSkinData) owned += skin.ID != 0 && Prefs::GET_UNLOCK_SKIN(skin.ID) ? 1 : 0;
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(Prefs::HAVE_NEW_SKIN(), 1);
  Tap(spin().claimButton);

  for (const auto& skin : gm().listSkinData) Prefs::UNLOCK_SKIN(skin.ID);
  SpinOnto(segment);
  EXPECT_FALSE(spin().prizeShown());  // closed at once, nothing paid
  EXPECT_TRUE(spin().btnVideo->gameObject().activeSelf());
  EXPECT_EQ(Prefs::HAVE_NEW_SKIN(), 0);
}

TEST_F(Wheel, TheLastFreeSpinStartsTheCooldownAndTheNextSpinTakesAnAd) {
  Open(1);
  EXPECT_EQ(spin().adsText->text, "Free");
  EXPECT_EQ(spin().freeSpinText->text, "(1)");
  EXPECT_FALSE(spin().adsIcon->activeSelf());
  Tap(spin().btnVideo);
  EXPECT_EQ(Count("SPIN_FREE"), 1);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 0);
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), spin().timeTotalSpin);
  EXPECT_TRUE(gm().isCountingTimeSpin());
  EXPECT_EQ(spin().adsText->text, "Spin");
  EXPECT_FALSE(spin().freeSpinText->gameObject().activeSelf());
  EXPECT_TRUE(spin().adsIcon->activeSelf());
  engine().RunFor(spin().timeRotate + 0.5);
  Tap(spin().claimButton);

  // No free spin: the spin button asks for an ad; without one nothing turns.
  Tap(spin().btnVideo);
  EXPECT_FALSE(spin().isSpinning);
  RewardReady();
  Tap(spin().btnVideo);
  EXPECT_FALSE(spin().isSpinning);  // not before the reward
  Watch();
  EXPECT_TRUE(spin().isSpinning);
  EXPECT_EQ(Count("SPIN_REWARD"), 1);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 0);

  // The cooldown gives the spin back.
  engine().RunFor(spin().timeTotalSpin + 1.0);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 1);
  EXPECT_EQ(spin().adsText->text, "Free");
}

TEST_F(Wheel, WithSpinsToSpareAFreeSpinStartsNoCooldown) {
  Open(3);
  Tap(spin().btnVideo);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 2);
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
  EXPECT_FALSE(gm().isCountingTimeSpin());
  EXPECT_EQ(spin().freeSpinText->text, "(2)");
}

TEST_F(Wheel, AFreeSpinStoredWhileTheWheelWasClosedIsFreeWhenItOpens) {
  Open(0);
  EXPECT_EQ(spin().numberFreeSpin, 0);
  Tap(spin().btnExit);
  Prefs::SAVE_FREE_SPIN(2);  // the daily reward's spins, say; no cooldown runs
  ui().SetUIActive(UIType::SPIN, true);
  race_.Step();
  Tap(spin().btnVideo);
  EXPECT_TRUE(spin().isSpinning);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 1);
  EXPECT_TRUE(sdk::AdsSdk::Get().showRequests().empty());
}

TEST_F(Wheel, ACooldownOfNoSecondsGivesTheSpinBackAtOnce) {
  Open(1);
  spin().timeTotalSpin = 0;
  Tap(spin().btnVideo);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 1);
  EXPECT_EQ(spin().adsText->text, "Free");
  EXPECT_FALSE(gm().isCountingTimeSpin());

  // A stored cooldown below zero with no free spin counts as run out at the next scene.
  Open(0, [] { Prefs::SAVE_TIME_SPIN(-30); });
  engine().RunFor(0.1);
  EXPECT_EQ(Prefs::SAVE_FREE_SPIN(), 1);
  EXPECT_EQ(Prefs::SAVE_TIME_SPIN(), 0);
}

TEST_F(Wheel, LeavingThePrizePanelAnyWayCreditsItsCoinsOnce) {
  Open(2);
  SpinOnto(0);
  // The panel covers the exit button; leaving from code (say, a back key) goes out
  // without collecting.
  EXPECT_FALSE(game::HeadlessPlayer::Reachable(*spin().btnExit));
  spin().BtnExit();
  EXPECT_FALSE(ui().IsActive(UIType::SPIN));
  engine().RunFor(0.8);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100);

  // The scene going away with coins on the panel pays them too.
  ui().SetUIActive(UIType::SPIN, true);
  race_.Step();
  SpinOnto(0);
  ui().SetUIActive(UIType::SPIN, false);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 200);
  engine().RunFor(0.8);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 200);
}

TEST_F(Wheel, ALateTripleRewardPaysNothingForAPrizeAlreadyCollected) {
  Open(2);
  SpinOnto(0);
  RewardReady();
  Tap(spin().claimX2Button);
  ads().Displayed().Hidden();  // closed before the reward: the panel stays
  EXPECT_TRUE(spin().prizeShown());
  Tap(spin().claimButton);
  ads().Reward();  // that ad's reward, late
  engine().RunFor(0.8);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 100);

  // Nor does it triple the next prize.
  SpinOnto(SegmentOf("prize_blizzard"));
  RewardReady();
  Tap(spin().claimX2Button);
  ads().Displayed().Hidden();
  Tap(spin().claimButton);
  SpinOnto(0);
  ads().Reward();
  EXPECT_EQ(Prefs::SAVE_ICE(), 1);
  EXPECT_EQ(spin().rewardAmount, 100);
}

}  // namespace
