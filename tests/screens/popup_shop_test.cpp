// The booster shop: the price in coins or an ad, the stock and the events per booster, the
// +1 label on the pressed button and the counter's drop, and what its close takes back.
#include "screens/popup_shop.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/constants/global_values.h"
#include "screens/game_ui.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

using engine::Ref;
using screens_test::RaceScene;

// Drives the shop through taps in the booted race scene, then checks the stored money and stock,
// the logged events and the floating labels. A test calls Boot with its starting money, then Open,
// and only then taps the pair from ButtonsOf(i), where [0] pays coins and [1] plays an ad. An ad
// purchase also needs RewardReady before the tap and Watch after it, since the booster arrives
// with the reward.
class Shop : public RaceScene {
 protected:
  PopupShop& shop() { return *ui().popupShop; }
  // The booster list starts folded, so the tab is tapped to unfold it before a test reaches for
  // the buttons. A failed ASSERT here leaves only this helper, not the calling test.
  void Open() {
    Tap(ui().startUI->shopButton);
    ASSERT_TRUE(ui().IsActive(UIType::SHOP));
    engine().RunFor(0.5);  // the pop-in
    EXPECT_FALSE(shop().boosterScroll->activeSelf());
    Tap(shop().boosterTab);
    ASSERT_TRUE(shop().boosterScroll->activeSelf());
  }
  int Stock(int i) { return GameUI::Boosters()[static_cast<size_t>(i)].stock(); }
  std::string TabSprite() { return shop().boosterTab->targetGraphic.As<engine::Image>()->sprite; }
  // Compares the direct parent by address, so a label deeper in the hierarchy does not count.
  static bool Under(const PlusAnim& label, const engine::Component& parent) {
    return label.transform().parent() == &parent.transform();
  }
  // Finds the first direct child of the money counter that carries a PlusAnim. The result is empty
  // when there is none, so callers assert it before dereferencing.
  Ref<PlusAnim> CounterLabel() {
    for (int i = 0; i < ui().moneyText->transform().childCount(); ++i)
      if (auto label = ui().moneyText->transform().GetChild(i).gameObject().GetComponent<PlusAnim>()) return label;
    return {};
  }
};

TEST_F(Shop, EachBoosterCostsAThousandCoinsAndNeverMore) {
  struct Case {
    int booster;
    int money;
    bool bought;
    const char* buyEvent;
  };
  // 1000 is the exact price and must be enough, 1500 leaves 500, and 999 falls one coin short.
  const Case cases[] = {{0, 1000, true, "BUY_ICE"},   {1, 1000, true, "BUY_SIZE"}, {2, 1500, true, "BUY_SPEED"},
                        {0, 999, false, "BUY_ICE"},   {1, 0, false, "BUY_SIZE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("booster " + std::to_string(c.booster) + " with " + std::to_string(c.money) + " coins");
    // Each case needs its own install: the fourth expects a stock of 1 and no BUY_ICE, although
    // the first has already bought booster 0.
    race_.FreshInstall();
    Boot([&] { Prefs::SAVE_MONEY(c.money); });
    Open();
    for (const auto& price : shop().boosterMoneyPriceTexts) EXPECT_EQ(price->text, "1000");
    Tap(shop().ButtonsOf(c.booster)[0]);
    EXPECT_EQ(Prefs::SAVE_MONEY(), c.bought ? c.money - GlobalValues::BoosterPrice : c.money);
    // Every stock starts at 1, so the bought booster reads 2 and the others must stay at 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Stock(i), i == c.booster && c.bought ? 2 : 1) << "stock " << i;
    EXPECT_EQ(Count(c.buyEvent), c.bought ? 1 : 0);
    EXPECT_EQ(Count("REWARD_ICE_SHOP") + Count("REWARD_SIZE_SHOP") + Count("REWARD_SPEED_SHOP"), 0);
    // Too few coins folds the list back.
    EXPECT_EQ(shop().boosterScroll->activeSelf(), c.bought);
    EXPECT_EQ(TabSprite(), c.bought ? shop().selectedSprite : shop().notSelectedSprite);
  }
}

TEST_F(Shop, AnAdGivesTheBoosterForNoCoinsAndLogsTheRewardBeforeTheBuy) {
  const std::pair<int, const char*> events[] = {{0, "REWARD_ICE_SHOP"}, {1, "REWARD_SIZE_SHOP"},
                                                {2, "REWARD_SPEED_SHOP"}};
  const char* buys[] = {"BUY_ICE", "BUY_SIZE", "BUY_SPEED"};
  Boot([] { Prefs::SAVE_MONEY(5000); });
  Open();
  Tap(shop().ButtonsOf(0)[1]);  // no ad ready: nothing
  EXPECT_EQ(Stock(0), 1);
  for (const auto& [booster, reward] : events) {
    RewardReady();
    Tap(shop().ButtonsOf(booster)[1]);
    Watch();
    EXPECT_EQ(Stock(booster), 2);
    const auto& all = race_.events();
    // Guards the index below, as size() - 2 is unsigned and would wrap on a shorter list.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2].name, reward);
    EXPECT_EQ(all.back().name, buys[booster]);
  }
  EXPECT_EQ(Prefs::SAVE_MONEY(), 5000);
  // An ad closed before its reward gives nothing.
  RewardReady();
  Tap(shop().ButtonsOf(2)[1]);
  ads().Displayed().Hidden();
  // Still the 2 from the purchase in the loop.
  EXPECT_EQ(Stock(2), 2);
}

TEST_F(Shop, EveryBuyShowsPlusOneOnItsButtonAndTheCounterShowsTheDrop) {
  Boot([] { Prefs::SAVE_MONEY(3000); });
  Open();
  Tap(shop().ButtonsOf(1)[0]);
  Tap(shop().ButtonsOf(1)[0]);
  ASSERT_EQ(shop().listPlusAnim.size(), 2u);  // one label per booster bought
  for (const auto& used : shop().listPlusAnim) {
    ASSERT_TRUE(used.label);
    EXPECT_TRUE(Under(*used.label, *shop().ButtonsOf(1)[0]));
    EXPECT_EQ(used.label->plusCountText->text, "+1");
    EXPECT_EQ(used.label->image->sprite, shop().spriteBooster[1]);
  }
  EXPECT_NE(shop().listPlusAnim[0].label, shop().listPlusAnim[1].label);
  ASSERT_TRUE(CounterLabel());
  // Each purchase shows its own drop, not the sum of -2000.
  EXPECT_EQ(CounterLabel()->plusCountText->text, "-1000");
  EXPECT_EQ(ui().moneyText->text, "1000");
  EXPECT_EQ(Stock(1), 3);

  // Closed while they rise: the shop's labels go back at once, the counter's stays.
  Tap(shop().closeButton);
  EXPECT_FALSE(ui().IsActive(UIType::SHOP));
  EXPECT_TRUE(shop().listPlusAnim.empty());
  ASSERT_TRUE(CounterLabel());
  EXPECT_FALSE(CounterLabel()->parked());
  EXPECT_TRUE(ui().IsActive(UIType::START));
}

TEST_F(Shop, ClosingNeverTakesBackALabelThatTheCounterHasSinceTaken) {
  Boot([] { Prefs::SAVE_MONEY(5000); });
  Open();
  RewardReady();
  Tap(shop().ButtonsOf(0)[1]);
  Watch();
  ASSERT_EQ(shop().listPlusAnim.size(), 1u);
  // Keeps a handle on the label itself, so the test can follow it from the button through the pool
  // to the counter.
  Ref<PlusAnim> label = shop().listPlusAnim[0].label;
  engine().RunFor(0.6);  // risen and back in the pool
  ASSERT_TRUE(label->parked());
  // The ad cost nothing, so money falls from 5000 to 4000 and the label reads -1000.
  Prefs::SAVE_MONEY(4000);  // the counter's drop takes a label from the pool: the same one
  ASSERT_FALSE(label->parked());
  ASSERT_TRUE(Under(*label, *ui().moneyText));
  Tap(shop().closeButton);
  // Closing must leave the label in use, under the counter and with its text unchanged.
  EXPECT_FALSE(label->parked());
  EXPECT_TRUE(Under(*label, *ui().moneyText));
  EXPECT_EQ(label->plusCountText->text, "-1000");
}

}  // namespace
