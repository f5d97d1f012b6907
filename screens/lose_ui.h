#pragma once
// The lose screen: pays 50 coins on its continue button, or 100 after a rewarded ad,
// flies them to the counter and reloads the race scene (same level) 1 s after they are
// credited; it pays at most once.
#include <vector>

#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

class LoseUI : public BasePanel {
 public:
  static constexpr int kReward = 50;
  static constexpr int kAdMultiplier = 2;

  LoseUI() { uiType = UIType::LOSE; }

  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> adsButton;
  engine::Ref<engine::Text> coinAddText;       // "+{0}"
  engine::Ref<engine::Text> coinAddByAdsText;  // "{0}"
  std::vector<engine::Ref<engine::GameObject>> listSkinObject;  // one preview per skin ID
  int money = 0;
  int rewardAds = 0;

  void OnEnable() override;
  void Start() override;

  void SetCoinAdd(int coin);
  void SetCoinAddByAds(int exp);
  void OnContinueButtonClick();
  void OnAdsButtonClick();
  bool paid() const { return paid_; }

 private:
  void Pay(int coins, const engine::Ref<engine::Button>& from);
  void SetButtonsInteractable(bool value);
  engine::Routine IELoadNextScene();
  bool paid_ = false;
};
