/*
 * Works out the next tap or drag for two errands on the home screen, first the skins and then the
 * shop. Next offers one step at a time, judged from the screens as they stand; the caller carries
 * it out and reports it to Taken, which moves the errand's flags on. NewScene has to come first in
 * each scene, as it decides whether the skins are due and clears the shop's flags.
 */
#include "app/game/headless_errands.h"

#include "app/game/headless_player.h"
#include "foundation/constants/booster_index.h"
#include "foundation/constants/global_values.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/ui/rect_transform.h"
#include "screens/ui_manager.h"

namespace game {

using engine::Ref;

namespace {

// An empty step, false as a bool, means the button is missing or covered.
HeadlessErrands::Step Tap(const Ref<engine::Button>& button, std::string what) {
  if (!button || !HeadlessPlayer::Reachable(*button)) return {};
  return {button, std::move(what)};
}

}  // namespace

void HeadlessErrands::NewScene(int level) {
  level_ = level;
  // Levels 6, 11 and 16 are due, as (6 - 1) % 5 is 0. Level 1 would pass that test too, hence the
  // check before it. skinsVisitedAt_ prevents a second visit when the same level's scene loads
  // again.
  skinsDue_ = level > 1 && (level - 1) % kSkinsEveryLevels == 0 && skinsVisitedAt_ != level;
  skinTarget_ = -2;
  shopDone_ = false;
  shopping_ = false;
}

int HeadlessErrands::FirstSkinToBuy() {
  const int money = Prefs::SAVE_MONEY();
  for (const auto& skin : SkinUI::Skins())
    if (SkinUI::Buyable(skin) && skin.coin <= money) return skin.ID;
  return -1;
}

bool HeadlessErrands::ShopDue() const {
  if (shopDone_ || Prefs::SAVE_MONEY() < kShopAtCoins) return false;
  for (const auto& booster : GameUI::Boosters())
    if (booster.stock() == 0) return true;
  return false;
}

HeadlessErrands::Step HeadlessErrands::Next(UIManager& ui) {
  if (!ui.startUI) return {};
  if (skinsDue_) return SkinsStep(ui);
  // Buying the last empty booster makes ShopDue false, so shopping_ keeps the visit going until
  // the shop is closed.
  if (shopping_ || ShopDue()) return ShopStep(ui);
  return {};
}

HeadlessErrands::Step HeadlessErrands::SkinsStep(UIManager& ui) {
  if (!ui.skinUI || !ui.IsActive(UIType::SKIN)) return Tap(ui.startUI->skinButton, "skins on the home screen");
  SkinUI& skins = *ui.skinUI;
  if (skinTarget_ == -2) skinTarget_ = FirstSkinToBuy();
  // Once bought, the skin reads as unlocked and the cell is null, which leads to closing. The
  // target is chosen once per scene, so money left over starts no second purchase.
  auto cell = skinTarget_ >= 0 && !Prefs::GET_UNLOCK_SKIN(skinTarget_) ? skins.ItemOf(skinTarget_) : Ref<SkinItem>();
  if (!cell) return Tap(skins.closeButton, "close on the skins");

  // Turn to the cell's page with the finger, then pick it, then pay.
  int position = 0;
  for (const auto& item : skins.listSkinItems) {
    if (item == cell) break;
    ++position;
  }
  const int page = SkinGrid::PlaceOf(position, skins.layout.rows).page;
  if (page != skins.currentPage && skins.tabScroll) {
    auto rect = skins.tabScroll->GetComponent<engine::RectTransform>();
    if (!rect) return {};
    const glm::vec2 centre = rect->screenCenter();
    // Dragging left, towards negative x, brings up a later page.
    const float by = page > skins.currentPage ? -kPageDragPixels : kPageDragPixels;
    Step drag{{}, "a drag to page " + std::to_string(page + 1) + " of the skins", true, centre, centre + glm::vec2(by, 0.f)};
    return drag;
  }
  if (skins.selectedSkinItem != cell) return Tap(cell->button(), "skin " + std::to_string(skinTarget_) + " on the skins");
  return Tap(skins.openButton, "buy on the skins (" + std::to_string(skins.currentSelectedPrice) + " coins)");
}

HeadlessErrands::Step HeadlessErrands::ShopStep(UIManager& ui) {
  if (!ui.popupShop || !ui.IsActive(UIType::SHOP)) return Tap(ui.startUI->shopButton, "shop on the home screen");
  PopupShop& shop = *ui.popupShop;
  if (shop.boosterScroll && !shop.boosterScroll->activeInHierarchy())
    return Tap(shop.boosterTab, "the boosters tab on the shop");
  // Checked again at each step: if one purchase takes the coins below 3000, the other empty
  // boosters are left and the shop is closed.
  if (Prefs::SAVE_MONEY() >= kShopAtCoins)
    for (int i = 0; i < kBoosterIndexCount; ++i)
      if (GameUI::Boosters()[static_cast<size_t>(i)].stock() == 0)
        return Tap(shop.ButtonsOf(i)[0], std::string(HeadlessPlayer::BoosterName(static_cast<size_t>(i))) +
                                             " for coins on the shop");
  return Tap(shop.closeButton, "close on the shop");
}

// A visit ends with the tap on its close button, not when the goods are bought.
void HeadlessErrands::Taken(const Step& step, UIManager& ui) {
  if (ui.startUI && step.button == ui.startUI->shopButton) shopping_ = true;
  if (ui.skinUI && step.button == ui.skinUI->closeButton && skinsDue_) {
    skinsDue_ = false;
    skinsVisitedAt_ = level_;
  }
  if (ui.popupShop && step.button == ui.popupShop->closeButton && shopping_) {
    shopping_ = false;
    shopDone_ = true;
  }
}

}  // namespace game
