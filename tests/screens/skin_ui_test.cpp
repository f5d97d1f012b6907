// The skins screen in the race scene: the grid as built from the skin table, choosing and
// equipping, buying with coins (too few open the shop) or through a rewarded ad, the page
// dots following a swipe, and a stored skin the screen cannot show.
#include "screens/skin_ui.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "app/game/headless_player.h"
#include "foundation/constants/observer_key.h"
#include "foundation/events/observer.h"
#include "platform/engine/ui/ui_input.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

using engine::Ref;
using screens_test::RaceScene;

class Skins : public RaceScene {
 protected:
  SkinUI& skins() { return *ui().skinUI; }
  void Open() {
    Tap(ui().startUI->skinButton);
    ASSERT_TRUE(ui().IsActive(UIType::SKIN));
    engine().RunFor(0.5);  // the pop-in
  }
  Ref<SkinItem> Cell(int id) { return skins().ItemOf(id); }
  // A tap where the cell is seen (every cell has the same object name).
  void Select(int id) {
    auto cell = Cell(id);
    ASSERT_TRUE(cell);
    engine::UiInput::Current().TapAt(cell->GetComponent<engine::RectTransform>()->screenCenter());
    race_.Step(3);  // the tap, then the name's lookup
  }
  bool Shown(const Ref<engine::Button>& b) { return b->gameObject().activeInHierarchy(); }
  bool Previewed(int id) { return skins().listSkinObject[static_cast<size_t>(id)]->activeSelf(); }
  bool White(int id) { return Cell(id)->image->color == glm::vec4(1.f); }
  int Prefixed(const std::string& prefix) {
    int n = 0;
    for (const auto& e : race_.events())
      if (e.name.rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

TEST_F(Skins, TheGridHoldsEverySkinInItsPlaceWithPageDotsAndTheEquippedOneHighlighted) {
  Boot([] {
    Prefs::UNLOCK_SKIN(3);
    Prefs::SAVE_SKIN(3);
    Prefs::HAVE_NEW_SKIN(1);
  });
  Open();
  const auto& table = gm().listSkinData;
  const SkinGrid& grid = skins().layout;
  ASSERT_EQ(grid.count, static_cast<int>(table.size()));
  EXPECT_GE(grid.rows, 1);
  const engine::Transform& content = skins().content->transform();
  ASSERT_EQ(content.childCount(), grid.places());
  for (int child = 0; child < grid.places(); ++child) {
    auto cell = content.GetChild(child).gameObject().GetComponent<SkinItem>();
    const int skin = grid.SkinAt(child);
    if (skin < 0) {
      EXPECT_FALSE(cell) << "child " << child << " should be a blank";
      continue;
    }
    ASSERT_TRUE(cell) << "child " << child;
    const SkinData& record = table[static_cast<size_t>(skin)];
    EXPECT_EQ(cell->ID, record.ID);
    EXPECT_EQ(cell->image->sprite, record.sprite);
    EXPECT_EQ(cell->UnlockSpecialObject->activeSelf(), record.UnlockSpecial);
    EXPECT_EQ(cell->UnlockDailyObject->activeSelf(), record.UnlockByDaily);
    const bool owned = record.ID == 0 || record.ID == 3;
    EXPECT_EQ(cell->image->color, owned ? glm::vec4(1.f) : glm::vec4(0.f, 0.f, 0.f, 1.f)) << "skin " << record.ID;
    EXPECT_EQ(cell->highLight->activeSelf(), record.ID == 3) << "skin " << record.ID;
  }
  ASSERT_EQ(static_cast<int>(skins().listPage.size()), grid.pages);
  EXPECT_EQ(skins().listPage[0]->sprite, skins().pageSprite[0]);
  for (size_t i = 1; i < skins().listPage.size(); ++i) EXPECT_EQ(skins().listPage[i]->sprite, skins().pageSprite[1]);
  // The equipped skin's preview, name and price; no buy button; the badge cleared.
  EXPECT_TRUE(Previewed(3));
  EXPECT_FALSE(Previewed(0));
  EXPECT_EQ(skins().playerNameText->text, "Yeti");
  EXPECT_EQ(skins().priceText->text, "750");
  EXPECT_FALSE(Shown(skins().openButton));
  EXPECT_FALSE(Shown(skins().openAdsButton));
  EXPECT_EQ(Prefs::HAVE_NEW_SKIN(), 0);
}

TEST_F(Skins, SelectingAnOwnedSkinEquipsItAndALockedOneOnlyShowsIt) {
  Boot([] { Prefs::UNLOCK_SKIN(2); });
  Open();
  Select(2);
  EXPECT_EQ(Prefs::SAVE_SKIN(), 2);
  EXPECT_EQ(skins().currentEquipSkinItem, Cell(2));
  EXPECT_TRUE(Previewed(2));
  EXPECT_FALSE(Shown(skins().openButton));
  EXPECT_TRUE(Cell(2)->highLight->activeSelf());

  // Locked and buyable: its preview, name and price, the two buy buttons, nothing equipped.
  Select(1);
  EXPECT_EQ(Prefs::SAVE_SKIN(), 2);
  EXPECT_TRUE(Previewed(1));
  EXPECT_FALSE(Previewed(2));
  EXPECT_EQ(skins().playerNameText->text, "Penguin");
  EXPECT_EQ(skins().priceText->text, "500");
  EXPECT_TRUE(Shown(skins().openButton));
  EXPECT_TRUE(Shown(skins().openAdsButton));
  // Nothing of the screen lies over its buttons or the first page's cells.
  for (const auto& b : {skins().openButton, skins().openAdsButton, skins().closeButton})
    EXPECT_TRUE(game::HeadlessPlayer::Reachable(*b)) << b->name();
  for (int id = 0; id < 6; ++id) EXPECT_TRUE(game::HeadlessPlayer::Reachable(*Cell(id)->button())) << id;
  EXPECT_FALSE(Cell(2)->highLight->activeSelf());
  EXPECT_TRUE(Cell(1)->highLight->activeSelf());

  // Locked and special: shown, but no way to buy it here.
  Select(4);
  EXPECT_TRUE(Previewed(4));
  EXPECT_FALSE(Shown(skins().openButton));
  EXPECT_FALSE(Shown(skins().openAdsButton));
  EXPECT_EQ(Prefs::SAVE_SKIN(), 2);

  // Closed and opened again: back to the equipped skin and its cell.
  Tap(skins().closeButton);
  EXPECT_FALSE(ui().IsActive(UIType::SKIN));
  Open();
  EXPECT_TRUE(Previewed(2));
  EXPECT_FALSE(Previewed(4));
  EXPECT_EQ(skins().selectedSkinItem, Cell(2));
  EXPECT_TRUE(Cell(2)->highLight->activeSelf());
  EXPECT_FALSE(Cell(4)->highLight->activeSelf());
  EXPECT_FALSE(Shown(skins().openButton));
}

TEST_F(Skins, BuyingWithCoinsTakesThePriceOrOpensTheShopWhenItIsShort) {
  struct Case {
    int money;
    bool bought;
  };
  const Case cases[] = {{500, true}, {499, false}, {2000, true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.money) + " coins");
    race_.FreshInstall();
    Boot([&] { Prefs::SAVE_MONEY(c.money); });
    Open();
    Select(1);  // 500 coins
    Tap(skins().openButton);
    EXPECT_EQ(Prefs::GET_UNLOCK_SKIN(1), c.bought);
    EXPECT_EQ(Prefs::SAVE_SKIN(), c.bought ? 1 : 0);
    EXPECT_EQ(Prefs::SAVE_MONEY(), c.bought ? c.money - 500 : c.money);
    EXPECT_EQ(Prefixed("BUY_SKIN_SKIN_"), c.bought ? 1 : 0);
    EXPECT_EQ(Count("BUY_SKIN_SKIN_" + Cell(1)->name()), c.bought ? 1 : 0);
    EXPECT_EQ(ui().IsActive(UIType::SHOP), !c.bought);
    EXPECT_TRUE(ui().IsActive(UIType::SKIN));  // the skins stay on under the shop
    EXPECT_EQ(White(1), c.bought);
    EXPECT_EQ(Shown(skins().openButton), !c.bought);
    if (c.bought) {
      EXPECT_EQ(skins().currentEquipSkinItem, Cell(1));
      EXPECT_TRUE(race_.Logged(engine::LogLevel::Info, "skin 1 unlocked and equipped"));
    }
  }
}

TEST_F(Skins, AnAdUnlocksTheSkinSelectedWhenItsButtonWasTapped) {
  Boot();
  Open();
  Select(2);
  Tap(skins().openAdsButton);  // no ad ready: nothing
  EXPECT_FALSE(Prefs::GET_UNLOCK_SKIN(2));
  RewardReady();
  Tap(skins().openAdsButton);
  Select(3);  // chosen while the ad plays
  Watch();
  EXPECT_TRUE(Prefs::GET_UNLOCK_SKIN(2));
  EXPECT_FALSE(Prefs::GET_UNLOCK_SKIN(3));
  EXPECT_EQ(Prefs::SAVE_SKIN(), 2);
  EXPECT_TRUE(White(2));
  EXPECT_FALSE(White(3));
  EXPECT_EQ(Prefixed("REWARD_SKIN_SKIN_"), 1);
  EXPECT_EQ(Prefixed("BUY_SKIN_SKIN_"), 0);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 0);
  // Skin 3 is still selected and still for sale.
  EXPECT_TRUE(Shown(skins().openButton));

  // An ad that is not watched to its end unlocks nothing.
  RewardReady();
  Tap(skins().openAdsButton);
  ads().Displayed().Hidden();
  EXPECT_FALSE(Prefs::GET_UNLOCK_SKIN(3));
}

TEST_F(Skins, ASwipeOverTheGridTurnsThePageAndMovesTheDot) {
  Boot();
  Open();
  ASSERT_GE(skins().layout.pages, 2);
  auto rect = skins().tabScroll->GetComponent<engine::RectTransform>();
  const glm::vec2 centre = rect->screenCenter();
  engine::UiInput::Current().Drag(centre, centre - glm::vec2(400.f, 0.f), 8);
  engine().RunFor(0.5);
  EXPECT_EQ(skins().currentPage, 1);
  EXPECT_EQ(skins().listPage[1]->sprite, skins().pageSprite[0]);
  EXPECT_EQ(skins().listPage[0]->sprite, skins().pageSprite[1]);
  EXPECT_NEAR(skins().content->anchoredPosition.x, -skins().tabScroll->TabSize, 0.01f);
  // Past the last page the grid stays on it.
  for (int i = 0; i < skins().layout.pages + 1; ++i) {
    engine::UiInput::Current().Drag(centre, centre - glm::vec2(400.f, 0.f), 8);
    engine().RunFor(0.5);
  }
  EXPECT_EQ(skins().currentPage, skins().layout.pages - 1);
  // A page number with no dot marks none.
  Observer::Instance().Notify(ObserverKey::SlideToTab, std::any(99));
  for (const auto& dot : skins().listPage) EXPECT_EQ(dot->sprite, skins().pageSprite[1]);
}

TEST_F(Skins, AStoredSkinWithNoRecordFallsBackToSkinZero) {
  Boot([] { Prefs::SAVE_SKIN(77); });
  Open();
  EXPECT_TRUE(race_.Logged(engine::LogLevel::Warning, "the stored skin 77 has no record"));
  EXPECT_TRUE(Previewed(0));
  EXPECT_EQ(skins().selectedSkinItem, Cell(0));
  EXPECT_TRUE(Cell(0)->highLight->activeSelf());
  EXPECT_EQ(skins().priceText->text, "0");
}

}  // namespace
