/*
 * Fills the home screen from the stored preferences and turns its buttons into navigation, an ad
 * reward or the start of the race. Start seeds the fields and hooks the buttons once, while
 * OnEnable refreshes the badges and listens for the bonus caption until OnDisable. The level label
 * has two writers: InitUI puts in the number on a normal map, UpdateString the translated caption
 * on a bonus map.
 */
#include "screens/start_ui.h"

#include "foundation/constants/string_const.h"
#include "foundation/localization/update_localize_font.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/racers/player.h"
#include "platform/engine/log/debug_log.h"
#include "screens/screen_services.h"
#include "screens/ui_manager.h"

using engine::Ref;
using screens::SetShown;

void StartUI::Start() {
  BasePanel::Start();
  InitUI();
}

void StartUI::OnEnable() {
  BasePanel::OnEnable();
  Ref<StartUI> self = Self<StartUI>();
  // Paired with the removal in OnDisable; without it, each showing would add another handler.
  bonusListener_ = bonusStringRef.AddChangeHandler([self](const std::string& text) {
    if (self) self->UpdateString(text);
  });
  SetShown(skinNoti, Prefs::HAVE_NEW_SKIN() == 1);
  SetShown(spinNoti, Prefs::SAVE_FREE_SPIN() > 0);
}

void StartUI::OnDisable() {
  bonusStringRef.RemoveChangeHandler(bonusListener_);
  bonusListener_ = 0;
}

void StartUI::InitUI() {
  Ref<StartUI> self = Self<StartUI>();
  if (inputPlayerName) inputPlayerName->SetTextWithoutNotify(Prefs::SAVE_PLAYER_NAME());
  if (dropdown) {
    // The stored country is set silently and before the listener is added, so DropdownValueChanged
    // does not record it as the player's own choice.
    dropdown->SetValueWithoutNotify(Prefs::SAVE_PLAYER_COUNTRY());
    dropdown->OnSelectAction = [self] {
      if (!self) return;
      screens::LogEvent(StringConst::BUTTON_FLAG);
      SetShown(self->dropdownBG, true);
    };
    dropdown->OnDeselectAction = [self] {
      if (self) SetShown(self->dropdownBG, false);
    };
    dropdown->onValueChanged.AddListener([self](int) {
      if (!self || !self->dropdown) return;
      self->DropdownValueChanged(*self->dropdown);
      SetShown(self->dropdownBG, false);
    });
  }
  if (levelText && !Prefs::SAVE_BONUS_MAP()) {
    levelText->text = std::to_string(Prefs::SAVE_LEVEL());
    UpdateLevelFont();
  }
  Hook(tapToStartButton, &StartUI::OnTapToStartButtonClick);
  Hook(skinButton, &StartUI::OnSkinButtonClick);
  Hook(shopButton, &StartUI::OnShopButtonClick);
  Hook(spinButton, &StartUI::OnSpinButtonClick);
  Hook(settingButton, &StartUI::OnSettingButtonClick);
  Hook(addSizeButton, &StartUI::OnAddSizeButtonClick);
}

// The font is refreshed on a normal map too, where the number itself stays as it is.
void StartUI::UpdateString(const std::string& translatedValue) {
  if (levelText && Prefs::SAVE_BONUS_MAP()) levelText->text = translatedValue;
  UpdateLevelFont();
}

void StartUI::UpdateLevelFont() {
  if (!levelText) return;
  if (auto font = levelText->GetComponent<UpdateLocalizeFont>()) font->UpdateTransform();
}

void StartUI::DropdownValueChanged(CustomDropDown& change) {
  const int value = change.value();
  Prefs::SAVE_PLAYER_COUNTRY(value);
  Prefs::SAVE_PLAYER_COUNTRY_CHOSEN(true);  // from now on the country's flag no longer replaces it
  if (auto player = GameManager::Instance()->player) player->SetPlayerCountry(value);
}

// Stores the name before the racer is told to update, and does nothing without an input field.
void StartUI::SetPlayerNameToPlayerPref() {
  if (!inputPlayerName) return;
  Prefs::SAVE_PLAYER_NAME(inputPlayerName->text());
  if (auto player = GameManager::Instance()->player) player->SetPlayName(0);
  screens::LogEvent(StringConst::BUTTON_NAME);
}

// Opens the screen over this one, which is not hidden here.
void StartUI::Navigate(UIType kind, const char* event) {
  Click();
  UIManager::Instance()->SetUIActive(kind, true);
  screens::LogEvent(event);
}

void StartUI::OnSkinButtonClick() { Navigate(UIType::SKIN, StringConst::BUTTON_SKIN); }
void StartUI::OnShopButtonClick() { Navigate(UIType::SHOP, StringConst::BUTTON_SHOP); }
void StartUI::OnSpinButtonClick() { Navigate(UIType::SPIN, StringConst::BUTTON_SPIN); }
void StartUI::OnSettingButtonClick() { Navigate(UIType::SETTING, StringConst::BUTTON_SETTING); }

void StartUI::OnAddSizeButtonClick() {
  Click();
  Ref<StartUI> self = Self<StartUI>();
  screens::ShowRewarded(*this, [self] {
    // The booster is applied before self is tested, so a player who watched the ad gets it even if
    // this screen is gone by then. Only hiding the button needs the screen.
    GameManager::Instance()->UseBooster(BoosterType::SNOWUP);
    if (self && self->addSizeButton) self->addSizeButton->gameObject().SetActive(false);
    screens::LogEvent(StringConst::REWARD_SIZE_MAIN);
  });
}

void StartUI::OnTapToStartButtonClick() {
  Click();
  GameManager::Instance()->CountDownStart();
  UIManager& ui = *UIManager::Instance();
  ui.SetUIActive(UIType::GAME, true);
  // The daily reward's back button leaves its popup on under this screen; it must not
  // stay over the race (the reward stays due for the next scene load).
  if (ui.IsActive(UIType::DAILY)) ui.SetUIActive(UIType::DAILY, false);
  // Hiding this screen comes last, once the countdown has started and the race HUD is up; it also
  // runs OnDisable, which drops the caption handler.
  gameObject().SetActive(false);
}
