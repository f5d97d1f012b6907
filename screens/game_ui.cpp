/*
 * Keeps the booster buttons in step with the saved stock and level, and spends a booster or offers
 * an ad when one is tapped. Boosters() and Slots() are parallel tables joined by index: the first
 * holds the rules, the second this panel's widgets. OnEnable refreshes the display from Prefs and
 * subscribes to the bonus caption; OnDisable unsubscribes.
 */
#include "screens/game_ui.h"

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/loading.h"
#include "platform/engine/log/debug_log.h"
#include "screens/screen_services.h"

using engine::Ref;
using screens::SetShown;

// The row order must match Slots() and the indexes passed by the three click handlers. The lambdas
// capture nothing, which lets them convert to the plain function pointers in Booster.
const std::array<GameUI::Booster, 3>& GameUI::Boosters() {
  static const std::array<Booster, 3> table = {{
      {BoosterType::ICE, 2, [] { return Prefs::SAVE_ICE(); }, [](int v) { Prefs::SAVE_ICE(v); },
       StringConst::USE_ICE, StringConst::REWARD_ICE, StringConst::BUY_ICE},
      {BoosterType::SNOWUP, 4, [] { return Prefs::SAVE_SUPER_BALL(); },
       [](int v) { Prefs::SAVE_SUPER_BALL(v); }, StringConst::USE_SIZE, StringConst::REWARD_SIZE, StringConst::BUY_SIZE},
      {BoosterType::SPEEDUP, 6, [] { return Prefs::SAVE_SPEED(); }, [](int v) { Prefs::SAVE_SPEED(v); },
       StringConst::USE_SPEED, StringConst::REWARD_SPEED, StringConst::BUY_SPEED},
  }};
  return table;
}

// Each Slot refers to the panel's own fields, so it shows their current values and must not
// outlive the panel.
std::array<GameUI::Slot, 3> GameUI::Slots() {
  return {{{iceButton, iceCountText, iceAdsIcon, iceLockObject},
           {superBallButton, superBallCountText, superBallAdsIcon, superBallLockObject},
           {speedButton, speedCountText, speedAdsIcon, speedLockObject}}};
}

void GameUI::Start() {
  BasePanel::Start();
  Hook(homeButton, &GameUI::OnHomeButtonClick);
  Hook(iceButton, &GameUI::OnIceButtonClick);
  Hook(superBallButton, &GameUI::OnSuperBallButtonClick);
  Hook(speedButton, &GameUI::OnSpeedButtonClick);
}

void GameUI::OnEnable() {
  BasePanel::OnEnable();
  SetCountText();
  SetLevelText();
  SetActiveBoostButton();
  Ref<GameUI> self = Self<GameUI>();
  // Paired with the removal in OnDisable; without that, each new show would add one more handler.
  bonusListener_ = bonusStringRef.AddChangeHandler([self](const std::string& text) {
    if (self) self->UpdateString(text);
  });
}

void GameUI::OnDisable() {
  bonusStringRef.RemoveChangeHandler(bonusListener_);
  bonusListener_ = 0;
}

void GameUI::SetActiveBooster(bool active) {
  boostersShown = active;
  SetShown(boostButtons, active);
}

void GameUI::SetCountText() {
  auto slots = Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    const int stock = Boosters()[i].stock();
    if (slots[i].count) {
      slots[i].count->text = std::to_string(stock);
      slots[i].count->gameObject().SetActive(stock > 0);
    }
    SetShown(slots[i].adsIcon, stock <= 0);
  }
}

void GameUI::SetLevelText() {
  // On a bonus map the label is left to UpdateString, which writes the translated caption.
  if (levelText && !Prefs::SAVE_BONUS_MAP()) levelText->text = std::to_string(Prefs::SAVE_LEVEL());
}

void GameUI::SetActiveBoostButton() {
  const int level = Prefs::SAVE_LEVEL();
  auto slots = Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    const int from = Boosters()[i].unlockLevel;
    SetShown(slots[i].lock, level < from);
    // Same as level >= from, the opposite of the lock's test: at level 4 the first two boosters
    // are open and the third, which needs level 6, is locked.
    if (slots[i].button) slots[i].button->gameObject().SetActive(level > from - 1);
  }
}

void GameUI::UpdateString(const std::string& translatedValue) {
  if (levelText && Prefs::SAVE_BONUS_MAP()) levelText->text = translatedValue;
}

void GameUI::OnIceButtonClick() { OnBoosterClick(0); }
void GameUI::OnSuperBallButtonClick() { OnBoosterClick(1); }
void GameUI::OnSpeedButtonClick() { OnBoosterClick(2); }

// A tap with a stock of 1 leaves 0, and SetCountText then hides the number and shows the ad icon,
// so the next tap takes the ad path. That path uses the booster directly and leaves the stock
// unchanged.
void GameUI::OnBoosterClick(size_t index) {
  Click();
  const Booster& booster = Boosters()[index];
  const int stock = booster.stock();
  if (stock > 0) {
    booster.setStock(stock - 1);
    SetCountText();
    GameManager::Instance()->UseBooster(booster.type);
    screens::LogEvent(booster.useEvent);
    return;
  }
  const BoosterType type = booster.type;
  const std::string reward = booster.rewardEvent, buy = booster.buyEvent, use = booster.useEvent;
  screens::ShowRewarded(*this, [type, reward, buy, use] {
    GameManager::Instance()->UseBooster(type);
    screens::LogEvent(reward);
    screens::LogEvent(buy);
    screens::LogEvent(use);
  });
}

void GameUI::OnHomeButtonClick() {
  Click();
  screens::ShowInterstitial();
  engine::Debug::Log("HUD: home");
  Loading::Instance()->LoadScene("Game", false, 1.f);
}
