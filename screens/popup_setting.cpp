/*
 * Connects the switches to the sound manager and the dropdown to the language manager. Start
 * copies the current settings into the controls before it hooks the switch buttons. Each switch
 * click goes through Toggle, which flips the popup's flag, passes it to the matching setter and
 * redraws the picture; a language choice is saved and then applied.
 */
#include "screens/popup_setting.h"

#include "foundation/localization/localize_manager.h"
#include "foundation/prefs/prefs.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "platform/engine/app/application.h"
#include "platform/engine/log/debug_log.h"

using engine::Ref;

namespace {

void ShowSwitch(const Ref<engine::Image>& image, bool off, const std::string& offSprite, const std::string& onSprite) {
  if (!image) return;
  image->SetSprite(off ? offSprite : onSprite);
  // Sized again after each change, so the image takes the dimensions of the picture it now shows.
  image->SetNativeSize();
}

}  // namespace

void PopupSetting::Start() {
  BasePanel::Start();
  if (versionText) versionText->text = engine::Application::Get().version;
  Ref<PopupSetting> self = Self<PopupSetting>();
  if (auto dropdown = selectLanguageDropDown) {
    // Set without a notification, because merely showing the saved language must not start a
    // language change.
    dropdown->SetValueWithoutNotify(Prefs::SAVE_LANGUAGE());
    dropdown->OnSelectAction = [self] {
      if (self && self->dropdownBG) self->dropdownBG->SetActive(true);
    };
    dropdown->OnDeselectAction = [self] {
      if (self && self->dropdownBG) self->dropdownBG->SetActive(false);
    };
    dropdown->onValueChanged.AddListener([self](int) {
      if (!self || !self->selectLanguageDropDown) return;
      self->DropdownValueChanged(*self->selectLanguageDropDown);
      // A choice also hides the backing, in addition to the deselect handler above.
      if (self->dropdownBG) self->dropdownBG->SetActive(false);
    });
  }
  // The flags have to match the sound manager before the first click. If music were muted while
  // its flag still said false, the first press would mute it again instead of turning it on.
  SetOnOff();
  Hook(soundButton, &PopupSetting::OnSoundButtonClick);
  Hook(musicButton, &PopupSetting::OnMusicButtonClick);
  Hook(hapticButton, &PopupSetting::OnHapticButtonClick);
}

void PopupSetting::SetOnOff() {
  isSoundOff = ZorvSoundManager::IsFxMuted();
  isMusicOff = ZorvSoundManager::IsMusicMute();
  isHapticOff = ZorvSoundManager::IsHapticDisabled();
  ShowSwitch(soundImage, isSoundOff, soundOff, soundOn);
  ShowSwitch(musicImage, isMusicOff, musicOff, musicOn);
  ShowSwitch(hapticImage, isHapticOff, hapticOff, hapticOn);
}

// The click sounds before the switch takes effect, so turning the sound off is heard.
void PopupSetting::Toggle(bool& off, void (ZorvSoundManager::*setter)(bool), const Ref<engine::Image>& image,
                          const std::string& offSprite, const std::string& onSprite) {
  Click();
  // The flag is a reference to the popup's own field, so the flipped value stays for the next
  // click and is the one given to both the setter and the picture.
  off = !off;
  ((*ZorvSoundManager::Instance()).*setter)(off);
  ShowSwitch(image, off, offSprite, onSprite);
}

void PopupSetting::OnSoundButtonClick() {
  Toggle(isSoundOff, &ZorvSoundManager::SetSoundMute, soundImage, soundOff, soundOn);
}

void PopupSetting::OnMusicButtonClick() {
  Toggle(isMusicOff, &ZorvSoundManager::SetMusicMute, musicImage, musicOff, musicOn);
}

void PopupSetting::OnHapticButtonClick() {
  Toggle(isHapticOff, &ZorvSoundManager::SetDisableHaptic, hapticImage, hapticOff, hapticOn);
}

void PopupSetting::DropdownValueChanged(CustomDropDown& dropdown) {
  auto localize = LocalizeManager::Instance();
  if (localize->IsChanging) {
    // One change at a time: the choice goes back to the language being set.
    dropdown.SetValueWithoutNotify(Prefs::SAVE_LANGUAGE());
    return;
  }
  // Saved before the change begins, which is why the branch above can read the language being set
  // from the preferences while a change is running.
  Prefs::SAVE_LANGUAGE(dropdown.value());
  engine::Debug::Log("Settings: language " + std::to_string(dropdown.value()));
  localize->ChangeLocale(dropdown.value());
}
