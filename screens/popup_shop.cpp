/*
 * Sells boosters for coins or a rewarded ad and floats a +1 over the button that was pressed.
 * Start hooks a money and an ad button for each booster; both routes meet in BuyBooster, the first
 * once the coins are spent and the second once the ad pays out. BuyBooster adds the stock, logs
 * the events and records the borrowed label in listPlusAnim, which OnCloseButtonClick uses to
 * return the labels still out.
 */
#include "screens/popup_shop.h"

#include "foundation/constants/booster_index.h"
#include "foundation/constants/global_values.h"
#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/log/debug_log.h"
#include "screens/game_ui.h"
#include "screens/screen_services.h"
#include "screens/ui_manager.h"

using engine::Ref;

namespace {

// The reward events of the shop, by booster index.
constexpr const char* kShopRewardEvents[kBoosterIndexCount] = {StringConst::REWARD_ICE_SHOP,
                                                                StringConst::REWARD_SIZE_SHOP,
                                                                StringConst::REWARD_SPEED_SHOP};
// Has to follow the same booster order as the event table above, ButtonsOf and spriteBooster,
// since one index reads them all.
constexpr BoosterType kShopBoosters[kBoosterIndexCount] = {BoosterType::ICE, BoosterType::SNOWUP,
                                                           BoosterType::SPEEDUP};

}  // namespace

// The money button comes first and the ad button second; BuyBooster relies on this when it picks
// the button with byAds as 0 or 1. An index outside 0 to 2 gives two empty references.
std::array<Ref<engine::Button>, 2> PopupShop::ButtonsOf(int index) const {
  switch (index) {
    case 0: return {buyBombMoneyButton, buyBombAdsButton};
    case 1: return {buySuperBallMoneyButton, buySuperBallAdsButton};
    case 2: return {buySuperSpeedMoneyButton, buySuperSpeedAdsButton};
    default: return {};
  }
}

void PopupShop::Start() {
  BasePanel::Start();
  for (const auto& price : boosterMoneyPriceTexts)
    if (price) price->text = std::to_string(GlobalValues::BoosterPrice);
  Hook(boosterTab, &PopupShop::OnBoosterTabClick);
  Ref<PopupShop> self = Self<PopupShop>();
  for (int i = 0; i < kBoosterIndexCount; ++i) {
    const BoosterType type = kShopBoosters[i];
    const auto buttons = ButtonsOf(i);
    if (buttons[0]) buttons[0]->onClick.AddListener([self, type] {
      if (self) self->BuyBooterByMoney(type);
    });
    if (buttons[1]) buttons[1]->onClick.AddListener([self, type] {
      if (self) self->BuyBoosterByAds(type);
    });
  }
}

void PopupShop::OnEnable() {
  BasePanel::OnEnable();
  // Each showing begins with the list folded away, until the booster tab is clicked.
  ShowList(false);
}

void PopupShop::ShowList(bool shown) {
  if (boosterTab)
    if (auto image = boosterTab->targetGraphic.As<engine::Image>()) image->SetSprite(shown ? selectedSprite : notSelectedSprite);
  if (boosterScroll) boosterScroll->SetActive(shown);
}

void PopupShop::OnBoosterTabClick() {
  Click();
  ShowList(true);
}

void PopupShop::BuyBooterByMoney(BoosterType type) {
  Click();
  // The price is taken before the booster is given. If the coins cannot be spent, nothing is
  // bought and the list folds away.
  if (!Prefs::SpendMoney(GlobalValues::BoosterPrice)) {
    Click();
    ShowList(false);
    return;
  }
  BuyBooster(type, false);
}

void PopupShop::BuyBoosterByAds(BoosterType type) {
  Click();
  Ref<PopupShop> self = Self<PopupShop>();
  screens::ShowRewarded(*this, [self, type] {
    if (self) self->BuyBooster(type, true);
  });
}

void PopupShop::BuyBooster(BoosterType type, bool byAds) {
  const auto index = ToBoosterIndex(type);
  if (!index) {
    engine::Debug::LogWarning("Shop: booster " + std::to_string(static_cast<int>(type)) + " is not sold here");
    return;
  }
  const int i = static_cast<int>(*index);
  screens::PlaySound(StringConst::SOUND_BUY);

  auto label = UIManager::Instance()->GetPlusAnim();
  if (label) {
    bool known = false;
    for (auto& used : listPlusAnim)
      if (used.label == label) {
        // The pool may hand the same label out again while its old entry is still listed. The
        // entry then takes the new use count, so each label has one entry and it matches the
        // latest loan.
        used.use = label->uses();
        known = true;
      }
    if (!known) listPlusAnim.push_back({label, label->uses()});
    label->SetCount(1);
    label->SetSprite(spriteBooster[static_cast<size_t>(i)]);
    // Parented to the button that was used, so the label rises over the money or the ad button
    // accordingly.
    if (auto button = ButtonsOf(i)[byAds ? 1 : 0]) label->SetParent(button->transform());
  }

  const GameUI::Booster& booster = GameUI::Boosters()[static_cast<size_t>(i)];
  booster.AddStock(1);
  if (byAds) screens::LogEvent(kShopRewardEvents[i]);
  screens::LogEvent(booster.buyEvent);
  engine::Debug::Log(std::string("Shop: ") + (byAds ? "an ad" : std::to_string(GlobalValues::BoosterPrice) + " coins") +
                     " for a booster, " + std::to_string(booster.stock()) + " in stock");
  // Started last, once the number, the icon and the parent are set, because the rise begins from
  // the position that SetParent gives.
  if (label) label->PlayAnim(kLabelHeight);
}

void PopupShop::OnCloseButtonClick() {
  // A label that went back to the pool by itself may since serve someone else (the
  // counter's -1000): only those still out on the shop's account go back now.
  for (const auto& used : listPlusAnim) {
    // A label goes back only if it is not parked and its count still matches. One borrowed here at
    // use 4 and since lent elsewhere stands at 5 and is left alone.
    PlusAnim* label = used.label.Get();
    if (label && !label->parked() && label->uses() == used.use) label->ReturnToPool();
  }
  listPlusAnim.clear();
  BasePanel::OnCloseButtonClick();
}
