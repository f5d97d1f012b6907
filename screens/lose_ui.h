#pragma once
// The lose screen: pays 50 coins on its continue button, or 100 after a rewarded ad,
// flies them to the counter and reloads the race scene (same level) 1 s after they are
// credited; it pays at most once.
#include <vector>

#include "screens/end_screen.h"

class LoseUI : public EndScreen {
 public:
  static constexpr int kReward = 50;
  static constexpr int kAdMultiplier = 2;

  LoseUI() { uiType = UIType::LOSE; }

  std::vector<engine::Ref<engine::GameObject>> listSkinObject;  // one preview per skin ID

  void OnEnable() override;
  void Start() override;

  void SetCoinAdd(int coin);
  void SetCoinAddByAds(int exp);
};
