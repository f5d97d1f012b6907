#pragma once
// What the win and lose screens share: a plain reward on the continue button, a larger
// one after a rewarded ad, and one payout that flies the coins to the counter and
// reloads the race scene 1 s after they are credited.
#include <functional>

#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

class EndScreen : public BasePanel {
 public:
  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> adsButton;
  engine::Ref<engine::Text> coinAddText;       // "+{0}"
  engine::Ref<engine::Text> coinAddByAdsText;  // "{0}"
  int money = 0;
  int rewardAds = 0;

  void OnEnable() override;
  bool paid() const { return paid_; }

  virtual void OnContinueButtonClick();
  virtual void OnAdsButtonClick();

 protected:
  // Has the two buttons call their click handlers.
  void ListenToButtons();
  // Pays `coins` from the button once: a second tap or a late reward pays nothing.
  void Pay(int coins, const engine::Ref<engine::Button>& from);
  void SetButtonsInteractable(bool value);
  // Runs together with the credit, in the same frame, even when the screen is gone by then.
  virtual std::function<void()> OnCredited() { return {}; }

 private:
  engine::Routine IELoadNextScene();
  bool paid_ = false;
};
