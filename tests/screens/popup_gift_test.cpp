// The gift screen: the bar growing 20 % per win, the draw among the locked special
// skins, the claim through a rewarded ad, and passing on to the win screen.
#include "screens/popup_gift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/screens/race_scene_fixture.h"

namespace {

using screens_test::RaceScene;

// Wins races and follows the gift screen from its opening to the win screen. Each test prepares
// the stored gift id and percentage, or leaves them at their defaults, then calls Victory and
// compares the bar, the buttons and the stored values. The stored percentage moves on when the
// screen opens, while the text and the bar catch up over about a second, so most tests let the
// fill finish before they look.
class Gift : public RaceScene {
 protected:
  PopupGift& gift() { return *ui().popupGift; }
  // A won race with a gift skin to give: the gift screen, its bar filled.
  void ShowAfterAWin() {
    gm().Victory(1);
    // Waits for either screen: with no skin left to give the flow ends on the win screen, and
    // waiting for the gift alone would time out.
    ASSERT_TRUE(engine().RunUntil([&] { return ui().IsActive(UIType::GIFT) || ui().IsActive(UIType::WIN); }, 2.0));
    engine().RunFor(1.05);
  }
  // Taken from the game's skin list, so the tests follow the data when special skins are added or
  // removed.
  std::vector<int> Special() const {
    std::vector<int> ids;
    for (const auto& skin : GameManager::Instance()->listSkinData)
      if (skin.UnlockSpecial) ids.push_back(skin.ID);
    return ids;
  }
  bool Shown(const engine::Ref<engine::Button>& b) { return b->gameObject().activeSelf(); }
};

TEST_F(Gift, FirstWinDrawsASpecialSkinAndFillsFromZeroToTwenty) {
  Boot();
  const std::vector<int> special = Special();
  ASSERT_FALSE(special.empty());
  gm().Victory(1);
  ASSERT_TRUE(engine().RunUntil([&] { return ui().IsActive(UIType::GIFT); }, 2.0));
  const int id = Prefs::SAVE_GIFT_ID();
  EXPECT_NE(std::find(special.begin(), special.end(), id), special.end());
  EXPECT_EQ(gift().fillImage->sprite, gm().listSkinData[static_cast<size_t>(id)].giftSprite);
  EXPECT_EQ(gift().percentText->text, "0%");
  // Already stored while the text still reads 0%, so leaving during the fill doesn't lose the
  // step.
  EXPECT_EQ(Prefs::SAVE_GIFT_PERCENT(), 20);
  engine().RunFor(0.5);
  EXPECT_EQ(gift().percentText->text, "10%");  // counting up during the fill
  EXPECT_FALSE(Shown(gift().continue2Button));
  engine().RunFor(0.55);
  EXPECT_EQ(gift().percentText->text, "20%");
  EXPECT_FLOAT_EQ(gift().fillImage->fillAmount(), 0.2f);
  // The bar's width follows the same fifth, with half a unit allowed for rounding.
  EXPECT_NEAR(gift().loadingProcess->size().x, gift().loadingBar->size().x * 0.2f, 0.5f);
  EXPECT_TRUE(Shown(gift().continue2Button));
  EXPECT_FALSE(Shown(gift().claimButton));
  Tap(gift().continue2Button);
  EXPECT_FALSE(ui().IsActive(UIType::GIFT));
  EXPECT_TRUE(ui().IsActive(UIType::WIN));
}

TEST_F(Gift, AtEightyTheBarFillsAndOffersTheClaimWhichUnlocksTheSkinThroughAnAd) {
  // 80 + 20 reaches 100, which brings the claim button and swaps the second continue button for
  // the first.
  Boot([] {
    Prefs::SAVE_GIFT_ID(8);
    Prefs::SAVE_GIFT_PERCENT(80);
  });
  ShowAfterAWin();
  EXPECT_EQ(gift().percentText->text, "100%");
  EXPECT_TRUE(Shown(gift().claimButton));
  EXPECT_TRUE(Shown(gift().continue1Button));
  EXPECT_FALSE(Shown(gift().continue2Button));
  Tap(gift().claimButton);  // no ad ready: nothing happens
  EXPECT_TRUE(ui().IsActive(UIType::GIFT));
  RewardReady();
  Tap(gift().claimButton);
  Watch();
  EXPECT_TRUE(Prefs::GET_UNLOCK_SKIN(8));
  EXPECT_NE(Prefs::SAVE_SKIN(), 8);  // not equipped
  EXPECT_FALSE(ui().IsActive(UIType::GIFT));
  EXPECT_TRUE(ui().IsActive(UIType::WIN));
}

TEST_F(Gift, AFullBarLeftUnclaimedOrAGiftOwnedMeanwhileStartsAgainWithANewDraw) {
  struct Case {
    int percent;
    bool ownedMeanwhile;
  };
  // Both cases begin from zero and end at 20: an unclaimed 100 is not kept, and the 40 collected
  // for a skin owned since does not become 60.
  for (Case c : {Case{100, false}, Case{40, true}}) {
    // Clears what the previous case stored.
    race_.FreshInstall();
    Boot([&] {
      Prefs::SAVE_GIFT_ID(13);
      Prefs::SAVE_GIFT_PERCENT(c.percent);
      if (c.ownedMeanwhile) Prefs::UNLOCK_SKIN(13);
    });
    ShowAfterAWin();
    EXPECT_EQ(gift().percentText->text, "20%");
    EXPECT_EQ(Prefs::SAVE_GIFT_PERCENT(), 20);
    // After an unclaimed full bar the draw may pick 13 again, so a different id is required only
    // when 13 is owned.
    if (c.ownedMeanwhile) {
      EXPECT_NE(Prefs::SAVE_GIFT_ID(), 13);
    }
  }
}

TEST_F(Gift, WithNoSpecialSkinLeftItPassesToTheWinScreenAndStoresMinusOne) {
  Boot();
  for (int id : Special()) Prefs::UNLOCK_SKIN(id);
  ShowAfterAWin();
  EXPECT_EQ(Prefs::SAVE_GIFT_ID(), -1);
  EXPECT_FALSE(ui().IsActive(UIType::GIFT));
  EXPECT_TRUE(ui().IsActive(UIType::WIN));
  // From then on the race flow opens the win screen directly.
  Boot();
  gm().Victory(1);
  engine().RunFor(1.1);
  EXPECT_FALSE(Opened(UIType::GIFT));
  EXPECT_TRUE(ui().IsActive(UIType::WIN));
}

TEST_F(Gift, AGiftWithoutASkinRecordCountsAsOwnedSoTheScreenNeverStalls) {
  Boot([] {
    Prefs::SAVE_GIFT_ID(999);
    Prefs::SAVE_GIFT_PERCENT(40);
  });
  ShowAfterAWin();
  EXPECT_NE(Prefs::SAVE_GIFT_ID(), 999);
  // 20 and not 60: the progress made on the unknown id is dropped together with it.
  EXPECT_EQ(Prefs::SAVE_GIFT_PERCENT(), 20);
  EXPECT_TRUE(Shown(gift().continue2Button));
}

TEST_F(Gift, ARewardAfterTheScreenMovedOnClaimsNothing) {
  Boot([] {
    Prefs::SAVE_GIFT_ID(8);
    Prefs::SAVE_GIFT_PERCENT(80);
  });
  ShowAfterAWin();
  RewardReady();
  Tap(gift().claimButton);
  // The ad closes without a reward, so the screen stays and the player can move on before the
  // reward arrives.
  ads().Displayed().Hidden();
  Tap(gift().continue1Button);
  ads().Reward();
  EXPECT_FALSE(Prefs::GET_UNLOCK_SKIN(8));
  // Counts the openings in the history: the late reward must not open the win screen a second
  // time.
  EXPECT_EQ(std::count_if(ui().history.begin(), ui().history.end(),
                          [](const auto& s) { return s.type == UIType::WIN && s.active; }),
            1);
}

}  // namespace
