#pragma once
// An ads manager over scripted ad SDKs (mediation, mobile-ads, consent, social), with
// native bridges a test can make "loaded". Boot() makes the manager and runs its first
// frame; by default the player gave consent in an earlier run.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/app/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "platform/sdk/consent/consent_sdk.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"
#include "platform/sdk/social/social_sdk.h"
#include "services/ads/manager_ads.h"
#include "services/ads/native_ads.h"
#include "tests/support/log_watch.h"

namespace ads_test {

class FakeNativeBanner : public NativeBanner {
 public:
  bool loaded = false;
  int shows = 0, hides = 0;
  bool IsNativeBannerLoaded() const override { return loaded; }
  void Show() override { ++shows; }
  void Hide() override { ++hides; }
};

class FakeNativeCollap : public NativeCollap {
 public:
  bool loaded = false;
  int shows = 0, hides = 0;
  bool IsNativeCollapLoaded() const override { return loaded; }
  void ShowNativeCollap() override { ++shows; }
  void HideNativeCollap() override { ++hides; }
};

// A full-screen bridge whose ad the test loads, closes and fails by hand.
class FakeNativeInterstitial : public NativeInterstitial {
 public:
  bool loaded = false;
  int shows = 0;
  bool IsNativeFullLoaded() const override { return loaded; }
  void ShowNativeFull() override {
    ++shows;
    loaded = false;
  }
  void Close() { Run(OnInterCloseEvent, true); }
  void Load() {
    loaded = true;
    Run(OnInterLoadedEvent, true);
  }
  void FailLoad() { Run(OnInterLoadedFailEvent, false); }

 private:
  static void Run(std::function<void()>& step, bool clear) {
    auto run = step;
    if (clear) step = nullptr;
    if (run) run();
  }
};

struct BootSetup {
  // Stored by an earlier run; none: a first launch.
  std::optional<std::string> storedConsent = std::string(sdk::ConsentSdk::kGrantedString);
  engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
  std::string systemLanguage = "English";
};

class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture() {
    ads_ = &sdk::AdsSdk::Get().Script();
    mobile_ = &sdk::MobileAdsSdk::Get().Script();
    consent_ = &sdk::ConsentSdk::Get().Script();
    social_ = &sdk::SocialSdk::Get().Script();
  }

  void Boot(const BootSetup& setup = {}) {
    engine_.app().platform = setup.platform;
    engine_.app().systemLanguage = setup.systemLanguage;
    if (setup.storedConsent) sdk::ConsentSdk::Get().SetStoredConsent(*setup.storedConsent);
    auto object = engine::GameObject::Create("ManagerAds");
    blocker_ = engine::GameObject::Create("canvasChe", &object->transform());
    blocker_->SetActive(false);
    manager_ = object->AddComponent<ManagerAds>();
    manager_->canvasChe = blocker_;
    engine_.Frame();  // its first frame: consent and the SDKs' start
  }
  // Both ad SDKs report that they have started.
  void StartSdks() {
    ads().Initialized();
    mobile().Initialized();
  }
  // Native bridges on objects of their own, handed to the manager.
  void AddNativeBridges() {
    collap_ = engine::GameObject::Create("NativeCollap")->AddComponent<FakeNativeCollap>();
    banner_ = engine::GameObject::Create("NativeBanner")->AddComponent<FakeNativeBanner>();
    inter_ = engine::GameObject::Create("NativeInterstitial")->AddComponent<FakeNativeInterstitial>();
    manager().nativeCollap = collap_;
    manager().nativeBanner = banner_;
    manager().nativeInter = inter_;
  }

  ManagerAds& manager() { return *manager_; }
  sdk::ScriptedAds& ads() { return *ads_; }
  sdk::ScriptedMobileAds& mobile() { return *mobile_; }
  sdk::ScriptedConsent& consent() { return *consent_; }
  sdk::ScriptedSocial& social() { return *social_; }
  sdk::AdsSdk& adsSdk() { return sdk::AdsSdk::Get(); }
  sdk::MobileAdsSdk& mobileSdk() { return sdk::MobileAdsSdk::Get(); }
  sdk::ConsentSdk& consentSdk() { return sdk::ConsentSdk::Get(); }
  bool BlockerOn() { return blocker_->activeSelf(); }
  int Events(const std::string& name) {
    int n = 0;
    for (const auto& e : sdk::AnalyticsSdk::Get().events()) n += e.name == name ? 1 : 0;
    return n;
  }
  bool Logged(const std::string& text) { return LogMentions(engine_.log(), text); }

  engine::Engine engine_;
  sdk::ScriptedAds* ads_ = nullptr;
  sdk::ScriptedMobileAds* mobile_ = nullptr;
  sdk::ScriptedConsent* consent_ = nullptr;
  sdk::ScriptedSocial* social_ = nullptr;
  engine::Ref<engine::GameObject> blocker_;
  engine::Ref<ManagerAds> manager_;
  engine::Ref<FakeNativeCollap> collap_;
  engine::Ref<FakeNativeBanner> banner_;
  engine::Ref<FakeNativeInterstitial> inter_;
};

}  // namespace ads_test
