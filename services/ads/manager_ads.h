#pragma once
// The ads component. (Thin for now: nothing is ever shown, every callback runs at once.)
#include <functional>

#include "platform/engine/core/object.h"

class ManagerAds : public engine::Component {
 public:
  inline static engine::Ref<ManagerAds> ins;
  inline static bool CanShowSpin = true;
  inline static bool CanShowRate = true;

  std::function<void()> onShowOpenAds;
  std::function<void()> OnInterstitialClosed;
  int timeShowTeabreak = 60;

  void Awake() override;
  void ShowAppOpenAd();
  void ShowBanner() {}
  bool IsInterstitialReady() const { return false; }
  void ShowInterstitial(std::function<void()> callback = {});
  void ShowRewarded(std::function<void(bool)> callback);
};
