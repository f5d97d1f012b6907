#pragma once
// The gift screen, between a won race and the win screen: the picture of a locked
// special skin fills up by 20 % per win; at 100 % the skin can be claimed with a
// rewarded ad. When no gift skin is left it passes straight on to the win screen.
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectable.h"
#include "screens/base_panel.h"

class PopupGift : public BasePanel {
 public:
  static constexpr int kStep = 20;  // percent per win
  static constexpr float kFillSeconds = 1.f;

  PopupGift() { uiType = UIType::GIFT; }

  engine::Ref<engine::Image> bgImage;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Text> percentText;  // "{0}%"
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::Button> continue1Button;  // beside the claim, at 100 %
  engine::Ref<engine::Button> continue2Button;  // below 100 %
  engine::Ref<engine::RectTransform> loadingProcess;
  engine::Ref<engine::RectTransform> loadingBar;

  void Start() override;
  void OnEnable() override;

  void Init();
  void SetStartState();
  void RunPercent();
  // A random skin that is special and not owned yet, or -1.
  static int GetNonUnlockedSkinID();
  void DeactiveAllButton();
  void OnClaimButtonClick();
  void OnContinueButtonClick();

  // False when Init passed on to the win screen.
  bool shownGift() const { return shownGift_; }

 private:
  void SetProgress(float fill);
  bool shownGift_ = false;
  engine::TweenRef fillTween_;
};
