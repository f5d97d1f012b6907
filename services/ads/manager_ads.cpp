#include "services/ads/manager_ads.h"

void ManagerAds::Awake() {
  if (ins && !ins.SameAs(this)) {
    engine::Destroy(gameObject());
    return;
  }
  ins = Self<ManagerAds>();
  engine::DontDestroyOnLoad(gameObject());
}

void ManagerAds::ShowAppOpenAd() {
  auto callback = std::move(onShowOpenAds);
  onShowOpenAds = nullptr;
  if (callback) callback();
}

void ManagerAds::ShowInterstitial(std::function<void()> callback) {
  if (callback) callback();
}

void ManagerAds::ShowRewarded(std::function<void(bool)>) {}
