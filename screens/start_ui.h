#pragma once
// The home screen: level number (or the bonus caption), the player's name and flag,
// badges on the skins and lucky-wheel buttons, the navigation buttons, a Super Ball for
// a rewarded ad, and the tap that starts the race.
#include <string>

#include "platform/engine/localization/localization.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"
#include "screens/custom_dropdown.h"

class StartUI : public BasePanel {
 public:
  StartUI() { uiType = UIType::START; }

  engine::Ref<engine::Button> tapToStartButton;
  engine::Ref<engine::InputField> inputPlayerName;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Button> skinButton, shopButton, spinButton, settingButton, addSizeButton;
  engine::Ref<CustomDropDown> dropdown;  // option index = flag index
  engine::Ref<engine::GameObject> dropdownBG;
  engine::Ref<engine::GameObject> skinNoti;
  engine::Ref<engine::GameObject> spinNoti;
  engine::LocalizedString bonusStringRef{"GameString", "Bonus"};

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void InitUI();
  void UpdateString(const std::string& translatedValue);
  void DropdownValueChanged(CustomDropDown& change);
  // Bound to the name field's end of edit.
  void SetPlayerNameToPlayerPref();

  void OnTapToStartButtonClick();
  void OnSkinButtonClick();
  void OnShopButtonClick();
  void OnSpinButtonClick();
  void OnSettingButtonClick();
  void OnAddSizeButtonClick();

 private:
  void Navigate(UIType kind, const char* event);
  void UpdateLevelFont();
  int bonusListener_ = 0;
};
