/*
 * Turns requests to show or hide a screen into panel activity and keeps the coin counter in step
 * with the stored amount. SetUIActive records each request, picks the side effects of that kind
 * and leaves the change itself to Show. Coin changes arrive through the observer registered in
 * Start and removed in OnDestroy; OnMoneyChange reads the old amount back from the counter's own
 * text, so that text doubles as state. DOFlyMoney touches the stored coins only in the closure it
 * hands to the flight.
 */
#include "screens/ui_manager.h"

#include <charconv>
#include <cmath>

#include "foundation/constants/observer_key.h"
#include "foundation/constants/string_const.h"
#include "foundation/events/observer.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/saturating.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/screen.h"
#include "platform/engine/ui/ui_tweens.h"
#include "screens/screen_services.h"
#include "services/ads/manager_ads.h"

using engine::Debug;
using engine::Ref;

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

// ---- scene start ----

void UIManager::Start() {
  SetMoneyText();
  SetUIActive(UIType::START, true);
  if (moneyButton) {
    Ref<UIManager> self = Self<UIManager>();
    moneyButton->onClick.AddListener([self] {
      if (self) self->SetUIActive(UIType::SHOP, true);
    });
  }
  const int freeSpins = Prefs::SAVE_FREE_SPIN();
  // The daily reward comes before the wheel, and showing it leaves CanShowSpin set. Home was
  // turned on above, so this branch hides it; SetUIActive(SPIN) does that itself.
  if (popupDaily && popupDaily->CheckDaily()) {
    SetUIActive(UIType::DAILY, true);
    SetUIActive(UIType::START, false);
  } else if (freeSpins > 0 && ManagerAds::CanShowSpin) {
    // CanShowSpin is static and outlives the scene, so clearing it keeps a later Start from
    // opening the wheel again until something sets it.
    ManagerAds::CanShowSpin = false;
    SetUIActive(UIType::SPIN, true);
  }
  Observer::Instance().AddObserver(ObserverKey::MoneyChange,
                                   Observer::CallBackObserver::Of(this, &UIManager::OnMoneyChange));
}

void UIManager::OnDestroy() {
  ZorvSingleton::OnDestroy();
  // Must name the same object and method as in Start; a callback left behind would point at a
  // destroyed manager.
  Observer::Instance().RemoveObserver(ObserverKey::MoneyChange,
                                      Observer::CallBackObserver::Of(this, &UIManager::OnMoneyChange));
}

// ---- panels ----

Ref<BasePanel> UIManager::Panel(UIType type) const {
  switch (type) {
    case UIType::START: return startUI;
    case UIType::WIN: return winUI;
    case UIType::LOSE: return loseUI;
    case UIType::SKIN: return skinUI;
    case UIType::GAME: return gameUI;
    case UIType::RATE: return popupRate;
    case UIType::SETTING: return popupSetting;
    case UIType::SHOP: return popupShop;
    case UIType::NO_INTERNET: return popupNoInternet;
    case UIType::ADS: return popupAds;
    case UIType::GIFT: return popupGift;
    case UIType::DAILY: return popupDaily;
    case UIType::SPIN: return spinUI;
    case UIType::NEW: return popupNew;
    case UIType::TUTORIAL: return tutUI;
  }
  return {};
}

// Asks for activeInHierarchy, so a panel switched on under an inactive parent counts as not
// active, while Show compares the panel's own flag.
bool UIManager::IsActive(UIType type) const {
  auto panel = Panel(type);
  return panel && panel->gameObject().activeInHierarchy();
}

void UIManager::Show(const Ref<BasePanel>& panel, UIType type, bool active) {
  if (!panel) {
    Debug::LogWarning(std::string("UI: no panel for the ") + UITypeName(type) + " screen");
    return;
  }
  if (panel->gameObject().activeSelf() == active) return;
  panel->gameObject().SetActive(active);
  Debug::Log(std::string("UI: ") + UITypeName(type) + (active ? " screen shown" : " screen hidden"));
}

void UIManager::SetMoneyButton(bool interactable) {
  if (moneyButton) moneyButton->interactable = interactable;
}

void UIManager::SetUIActive(UIType type, bool active) {
  // Stored before the switch, so requests that Show then ignores are in the list too.
  history.push_back({type, active});
  switch (type) {
    case UIType::WIN:
    case UIType::LOSE:
      if (active) {
        // Runs on each request to open, even if the panel is already up, since the check for that
        // comes later, in Show.
        screens::ShowInterstitial();
        // Over a finished race the counter must not lead to the shop and the home screen.
        SetMoneyButton(false);
        Show(Panel(type), type, true);
        // Goes straight to Show: SetUIActive(GAME, false) would turn the coin button back on.
        Show(gameUI, UIType::GAME, false);
      } else {
        Show(Panel(type), type, false);
        Show(gameUI, UIType::GAME, true);
      }
      return;
    case UIType::GIFT:
      // Closing the gift leaves the coin button as it is; in this class only the GAME case turns
      // it on.
      if (active) SetMoneyButton(false);
      Show(popupGift, type, active);
      return;
    case UIType::SKIN:
    case UIType::SHOP:
    case UIType::SPIN:
      // These three take turns with home: opening one hides it and closing one brings it back.
      // Home is switched through Show, so history holds only the outer request.
      Show(Panel(type), type, active);
      Show(startUI, UIType::START, !active);
      return;
    case UIType::GAME:
      Show(gameUI, type, active);
      SetMoneyButton(!active);
      if (active && gameUI) gameUI->SetActiveBooster(false);
      return;
    case UIType::NO_INTERNET:
      Show(popupNoInternet, type, active);
      screens::LogEvent(StringConst::POPUP_CONNECTION);
      return;
    case UIType::START:
    case UIType::RATE:
    case UIType::SETTING:
    case UIType::ADS:
    case UIType::DAILY:
    case UIType::NEW:
    case UIType::TUTORIAL:
      Show(Panel(type), type, active);
      return;
  }
  Debug::LogWarning("UI: screen kind " + std::to_string(static_cast<int>(type)) + " is not one to switch");
}

// ---- coins ----

void UIManager::SetMoneyText() {
  if (moneyText) moneyText->text = std::to_string(Prefs::SAVE_MONEY());
}

void UIManager::OnMoneyChange(std::any) {
  // The counter still holds the amount from before the change. With "500" shown and 380 stored,
  // the label gets -120; a rise gets no label. SetMoneyText must come last, or the old amount
  // would be lost.
  const int stored = Prefs::SAVE_MONEY();
  if (moneyText) {
    const std::string& text = moneyText->text;
    int shown = stored;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), shown);
    // from_chars can stop halfway ("1,200" yields 1), so text that is not wholly a number counts
    // as the stored amount and no label appears.
    if (error != std::errc() || end != text.data() + text.size()) shown = stored;
    if (stored < shown) {
      if (auto label = GetPlusAnim()) {
        label->SetCount(saturating::Sub(stored, shown));
        label->SetSprite("");
        label->SetParent(moneyText->transform());
        label->PlayAnim(kCounterLabelHeight);
      }
    }
  }
  SetMoneyText();
}

// Gives an empty reference when the pool is not set, hands out nothing or holds another type, so
// callers must test the result.
Ref<PlusAnim> UIManager::GetPlusAnim() {
  if (!plusAnimPool) {
    Debug::LogWarning("UI: no pool of count labels");
    return {};
  }
  auto item = plusAnimPool->GetInstance();
  auto label = item.As<PlusAnim>();
  if (item && !label) Debug::LogWarning("UI: the count label pool holds something else");
  return label;
}

void UIManager::DOFlyMoney(glm::vec3 startPos, int moneyCount, bool in3DSpace, std::function<void()> callback) {
  glm::vec3 start = startPos;
  if (in3DSpace) {
    if (auto camera = engine::Camera::main()) {
      start = camera->WorldToScreenPoint(startPos);
      start.z = 0.f;
    } else {
      Debug::LogWarning("Coin flight from the world without a main camera; it starts at the screen centre");
      start = glm::vec3(engine::Screen::size() * 0.5f, 0.f);
    }
  }
  glm::vec3 end = start;
  if (moneyTf) {
    if (auto rect = moneyTf->gameObject().GetComponent<engine::RectTransform>())
      end = rect->position();
    else
      end = moneyTf->position();
  }
  // Credits first, so the callback sees the new total. It captures no manager, so the coins are
  // still paid if the flight outlasts this object.
  auto arrival = [moneyCount, callback = std::move(callback)] {
    Prefs::AddMoney(moneyCount);
    Debug::Log("Coins: +" + std::to_string(moneyCount) + " credited, " + std::to_string(Prefs::SAVE_MONEY()) +
               " in all");
    if (callback) callback();
  };
  if (!flyMoney) {
    Debug::LogWarning("UI: no coin flight in the scene; the coins arrive at once");
    // Runs the credit and the callback before DOFlyMoney returns, so callers must be ready for
    // either timing.
    arrival();
    return;
  }
  flyMoney->DoFlyMoney(start, end, moneyCount, std::move(arrival));
}

void UIManager::DOFlyItem(const std::string& item, glm::vec3 startPos, glm::vec3 endPos,
                          std::function<void()> callback) {
  if (!flyMoney) {
    if (callback) callback();
    return;
  }
  flyMoney->DoFlyItem(item, startPos, endPos, std::move(callback));
}

// ---- timer and ad break ----

void UIManager::SetTimerText(const std::string& text) {
  if (!timerText) return;
  timerText->text = text;
  Debug::Log("HUD timer: " + text);
}

void UIManager::SetActiveTimerText(bool active) {
  if (timerText) timerText->gameObject().SetActive(active);
}

void UIManager::SetActiveTeabreak(bool active) {
  if (teabreakObject) teabreakObject->SetActive(active);
}

void UIManager::SetTeabreakTime(float seconds) {
  // Converting NaN or infinity to int is undefined, so such values are replaced before the text is
  // built.
  if (!std::isfinite(seconds)) {
    Debug::LogWarning("Ad break: a countdown step that is not a number is shown as 0");
    seconds = 0.f;
  }
  if (timeTeabreakText) timeTeabreakText->text = "0:0" + std::to_string(static_cast<int>(seconds));
  if (timeTeabreakFill) {
    // The ring jumps to this step's share and runs down to the next one's within a second: step 4
    // goes from 0.8 to 0.6, where step 3 starts. The earlier tween is killed, or both would drive
    // the fill.
    timeTeabreakFill->SetFillAmount(seconds / kTeabreakSeconds);
    engine::tween::Kill(timeTeabreakFill.Get());
    engine::tween::Fill(*timeTeabreakFill, (seconds - 1.f) / kTeabreakSeconds, 1.f).SetEase(engine::Ease::Linear);
  }
}
