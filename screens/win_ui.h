#pragma once
// The win screen: pays 100 coins per finish multiplier on its continue button, or the
// amount a needle swinging over X2 to X5 bands picks after a rewarded ad, flies the
// coins to the counter and reloads the race scene 1 s after they are credited; it pays
// at most once. When it first starts it advances the stored level and flags the bonus
// level after every fifth.
#include "screens/end_screen.h"

class WinUI : public EndScreen {
 public:
  static constexpr float maxAngle = 26.f;
  static constexpr float angleX2 = 19.2f;
  static constexpr float angleX3 = 11.7f;
  static constexpr float angleX4 = 3.8f;

  WinUI() { uiType = UIType::WIN; }

  engine::Ref<engine::Text> getText;           // "X{0}"
  engine::Ref<engine::Transform> kim;          // the needle, swinging about its local z
  int dir = 1;
  float moveTime = 1.5f;
  int baseReward = 100;
  bool FromBonus = false;
  int multipleTime = 1;  // the finish multiplier last set

  void OnEnable() override;
  void Start() override;

  void SetMultiple(int multipleTime);
  void SetCoin(int coin);
  void SetCoinAddByAds(int exp);
  // The ad multiplier for a needle angle in (-180, 180].
  static int BandMultiplier(float angle);
  // The needle's local z angle in (-180, 180].
  float NeedleAngle() const;
  void TurnArrow();

  // The needle stops when either button is tapped.
  void OnContinueButtonClick() override;
  void OnAdsButtonClick() override;

 protected:
  // Clears the owed reward with the credit.
  std::function<void()> OnCredited() override;

 private:
  void BandStep();
};
