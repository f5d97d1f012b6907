#include "screens/ui_manager.h"

#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/flow/game_manager.h"
#include "platform/engine/log/debug_log.h"

const char* UITypeName(UIType type) {
  switch (type) {
    case UIType::START: return "home";
    case UIType::WIN: return "win";
    case UIType::LOSE: return "lose";
    case UIType::SKIN: return "skins";
    case UIType::GAME: return "race HUD";
    case UIType::RATE: return "rate";
    case UIType::SETTING: return "settings";
    case UIType::SHOP: return "shop";
    case UIType::NO_INTERNET: return "no internet";
    case UIType::ADS: return "ad break";
    case UIType::GIFT: return "gift";
    case UIType::DAILY: return "daily reward";
    case UIType::SPIN: return "lucky wheel";
    case UIType::NEW: return "new booster";
    case UIType::TUTORIAL: return "tutorial";
  }
  return "unknown";
}

void UIManager::Start() { SetUIActive(UIType::START, true); }

void UIManager::SetUIActive(UIType type, bool active) {
  history.push_back({type, active});
  auto it = panels.find(type);
  if (it == panels.end() || !it->second) {
    engine::Debug::LogWarning(std::string("UI: no panel for the ") + UITypeName(type) + " screen");
    return;
  }
  if (it->second->gameObject().activeSelf() == active) return;
  it->second->gameObject().SetActive(active);
  engine::Debug::Log(std::string("UI: ") + UITypeName(type) + (active ? " screen shown" : " screen hidden"));
}

bool UIManager::IsActive(UIType type) const {
  auto it = panels.find(type);
  return it != panels.end() && it->second && it->second->gameObject().activeInHierarchy();
}

void UIManager::SetActiveTimerText(bool active) {
  if (timerText) timerText->gameObject().SetActive(active);
}

void UIManager::SetTimerText(const std::string& text) {
  if (!timerText) return;
  timerText->text = text;
  engine::Debug::Log("HUD timer: " + text);
}

void StartUI::OnClickStart() {
  ZorvSoundManager::Instance()->Click();
  GameManager::Instance()->CountDownStart();
  auto ui = UIManager::Instance();
  ui->SetUIActive(UIType::GAME, true);
  ui->SetUIActive(UIType::START, false);
}
