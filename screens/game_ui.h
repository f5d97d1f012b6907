#pragma once
// The race HUD: level number (or the bonus caption), the home button, and the three
// booster buttons with their stock counts, ad icons and level locks.
#include <array>
#include <string>

#include "foundation/constants/shared_enums.h"
#include "foundation/prefs/saturating.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

class GameUI : public BasePanel {
 public:
  GameUI() { uiType = UIType::GAME; }

  engine::Ref<engine::Button> homeButton;
  engine::Ref<engine::GameObject> iceLockObject, superBallLockObject, speedLockObject;
  engine::Ref<engine::Button> iceButton, superBallButton, speedButton;
  engine::Ref<engine::Text> iceCountText, superBallCountText, speedCountText;
  engine::Ref<engine::GameObject> iceAdsIcon, superBallAdsIcon, speedAdsIcon;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> boostButtons;
  engine::Ref<engine::Image> speedCountDownImage;
  engine::LocalizedString bonusStringRef{"GameString", "Bonus"};

  // What SetActiveBooster was last told.
  bool boostersShown = false;

  // One row of the booster table.
  struct Booster {
    BoosterType type;
    int unlockLevel;
    int (*stock)();
    void (*setStock)(int);
    const char* useEvent;
    const char* rewardEvent;
    const char* buyEvent;
    // Adds to the stock, clamped to int's range.
    void AddStock(int amount) const { setStock(saturating::Add(stock(), amount)); }
  };
  static const std::array<Booster, 3>& Boosters();  // Blizzard, Super Ball, Super Speed

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetActiveBooster(bool active);
  void OnIceButtonClick();
  void OnSuperBallButtonClick();
  void OnSpeedButtonClick();
  void OnHomeButtonClick();
  void SetCountText();
  void SetLevelText();
  void SetActiveBoostButton();
  void UpdateString(const std::string& translatedValue);

 private:
  struct Slot {
    engine::Ref<engine::Button>& button;
    engine::Ref<engine::Text>& count;
    engine::Ref<engine::GameObject>& adsIcon;
    engine::Ref<engine::GameObject>& lock;
  };
  std::array<Slot, 3> Slots();
  void OnBoosterClick(size_t index);
  int bonusListener_ = 0;
};
