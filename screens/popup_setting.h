#pragma once
// The settings popup: music, sound-effect and haptics switches (kept by the sound
// manager), the language choice and the app's version.
#include <string>

#include "foundation/sound/zorv_sound_manager.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"
#include "screens/custom_dropdown.h"

class PopupSetting : public BasePanel {
 public:
  PopupSetting() { uiType = UIType::SETTING; }

  engine::Ref<engine::Button> musicButton, soundButton, hapticButton;
  engine::Ref<engine::Image> musicImage, soundImage, hapticImage;
  std::string musicOn = "music_on", musicOff = "music_off";
  std::string soundOn = "sound_on", soundOff = "sound_off";
  std::string hapticOn = "haptic_on", hapticOff = "haptic_off";
  engine::Ref<engine::Text> versionText;
  engine::Ref<CustomDropDown> selectLanguageDropDown;  // option index = locale index
  engine::Ref<engine::GameObject> dropdownBG;           // shown while the list is open
  bool isSoundOff = false, isMusicOff = false, isHapticOff = false;

  void Start() override;
  // Shows the sound manager's current switches.
  void SetOnOff();
  void DropdownValueChanged(CustomDropDown& dropdown);
  void OnSoundButtonClick();
  void OnMusicButtonClick();
  void OnHapticButtonClick();

 private:
  void Toggle(bool& off, void (ZorvSoundManager::*setter)(bool), const engine::Ref<engine::Image>& image,
              const std::string& offSprite, const std::string& onSprite);
};
