#include "services/ads/manager_ads.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/constants/string_const.h"
#include "foundation/settings/settings.h"
#include "platform/engine/app/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/tween/tween.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"
#include "services/ads/run_callback.h"

namespace {

using engine::Debug;
using sdk::AdFormat;

constexpr const char* kShowRewarded = "SHOW_REWARDED";
constexpr size_t kUnitIdLength = 16;

sdk::AdsSdk& Ads() { return sdk::AdsSdk::Get(); }

bool WellFormedUnitId(const std::string& id) {
  return id.size() == kUnitIdLength &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "ca-app-pub-" 16 digits "/" 10 digits.
bool WellFormedMobileAdsUnitId(const std::string& id) {
  const std::string prefix = "ca-app-pub-";
  auto digits = [&id](size_t from, size_t count) {
    return std::all_of(id.begin() + static_cast<long>(from), id.begin() + static_cast<long>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  return id.size() == prefix.size() + 27 && id.compare(0, prefix.size(), prefix) == 0 &&
         digits(prefix.size(), 16) && id[prefix.size() + 16] == '/' && digits(prefix.size() + 17, 10);
}

// A unit id of the scene, or else of the settings; one not in the SDK's form is kept,
// with a warning naming the setting (never the value).
void ReadUnitId(const foundation::Settings& settings, const char* path, std::string& field,
                bool (*wellFormed)(const std::string&) = WellFormedUnitId,
                const char* form = "16 lowercase hexadecimal digits") {
  if (!field.empty()) return;  // set by the scene
  field = settings.GetString(path, "");
  if (!field.empty() && !wellFormed(field))
    Debug::LogWarning(std::string("Setting ") + path + " in " + ManagerAds::kSettingsFile + " should be " + form);
}

}  // namespace

// ---- lifecycle ----

void ManagerAds::Awake() {
  if (ins && !ins.SameAs(this)) {
    engine::Destroy(gameObject());
    return;
  }
  ins = Self<ManagerAds>();
  engine::DontDestroyOnLoad(gameObject());
  LoadSettings();
}

void ManagerAds::Start() {
  if (!ins.SameAs(this)) return;
  ConsentStartStep();
}

void ManagerAds::OnDestroy() {
  if (auto* ads = sdk::AdsSdk::Find()) ads->RemoveHandlers(this);
  if (auto* mobile = sdk::MobileAdsSdk::Find()) mobile->appStateChanged.RemoveOwner(this);
  if (ins.SameAs(this)) ins.Reset();
}

void ManagerAds::LoadSettings() {
  const auto settings = foundation::Settings::Load(kSettingsFile);
  if (SDK_KEY.empty()) SDK_KEY = settings.GetString("mediation.sdkKey", "");
  ReadUnitId(settings, "mediation.interstitialAdUnitId", interstitialAdUnitId);
  ReadUnitId(settings, "mediation.rewardedAdUnitId", rewardedAdsAdUnitId);
  ReadUnitId(settings, "mediation.bannerAdUnitId", bannerAdUnitId);
  constexpr const char* kMobileAdsForm = "ca-app-pub-, 16 digits, a slash and 10 digits";
  ReadUnitId(settings, "mobileAds.bannerAdUnitId", _bannerAdUnitId, WellFormedMobileAdsUnitId, kMobileAdsForm);
  ReadUnitId(settings, "mobileAds.appOpenAdUnitId", _adUnitId, WellFormedMobileAdsUnitId, kMobileAdsForm);
}

// ---- start-up ----

void ManagerAds::InitLoadAds() {
  StartMobileAds();
  Debug::Log("Mediation SDK: start");
  auto& ads = Ads();
  ads.SetSdkKey(SDK_KEY);
  // Subscribed once, before the start is asked for, so no start report is missed.
  if (!initSubscribed_) {
    initSubscribed_ = true;
    const engine::Ref<ManagerAds> self = Self<ManagerAds>();
    ads.initialized.Add(
        [self] {
          if (self) self->InitEvents();
        },
        this);
  }
  ads.InitializeSdk();
}

void ManagerAds::InitEvents() {
  if (eventsWired_) return;  // a second start report changes nothing
  eventsWired_ = true;
  auto& ads = Ads();
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  // Each handler checks the manager through its handle first.
  auto handler = [self](void (ManagerAds::*step)()) {
    return [self, step](auto&&...) {
      if (auto* m = self.Get()) (m->*step)();
    };
  };

  auto& rewarded = ads.events(AdFormat::Rewarded);
  rewarded.loaded.Add(handler(&ManagerAds::OnRewardedAdLoadedEvent), this);
  rewarded.loadFailed.Add(handler(&ManagerAds::OnRewardedAdLoadFailedEvent), this);
  rewarded.hidden.Add(handler(&ManagerAds::OnRewardedAdClosedEvent), this);
  rewarded.displayFailed.Add(handler(&ManagerAds::OnRewardedAdClosedEvent), this);
  rewarded.rewardReceived.Add(handler(&ManagerAds::OnRewardedAdReceivedRewardEvent), this);

  auto& inter = ads.events(AdFormat::Interstitial);
  inter.loaded.Add(handler(&ManagerAds::OnInterstitialLoadedEvent), this);
  inter.loadFailed.Add(handler(&ManagerAds::OnInterstitialLoadFailedEvent), this);
  inter.hidden.Add(handler(&ManagerAds::OnInterstitialClosedEvent), this);
  inter.displayFailed.Add(handler(&ManagerAds::OnInterstitialClosedEvent), this);
  WireBannerAndRevenue();

  // No ad is asked for before the user's consent is settled; then LoadAds asks.
  if (!consentSettled_) return;
  LoadRewardedAd();
  LoadInterstitial();
  LoadBanner();
}

// ---- interstitial ----

bool ManagerAds::IsInterstitialReady() const { return Ads().IsReady(AdFormat::Interstitial, interstitialAdUnitId); }

void ManagerAds::ShowInterstitial(std::function<void()> callback) {
  Debug::Log("Show Inter");
  auto& ads = Ads();
  if (!ads.IsReady(AdFormat::Interstitial, interstitialAdUnitId)) {
    RunAdsCallback(callback);
    LoadInterstitial();
    return;
  }
  // In the cooldown, or the last one still on screen: nothing is shown.
  if (!canShowInter || interstitialOnScreen_) {
    RunAdsCallback(callback);
    return;
  }
  // Everything the close needs is in place before the show, so a failure the SDK reports
  // inside the show call still reaches this call's callback.
  canShowInter = false;
  interstitialOnScreen_ = true;
  SetBlocker(true);
  IsInterReady = false;
  HideBanner();
  OnInterstitialClosed1 = AfterCloseStep(std::move(callback));
  StartCooldown();
  ads.Show(AdFormat::Interstitial, interstitialAdUnitId);
  sdk::AnalyticsSdk::Get().LogEvent(StringConst::SHOW_INTER);
}

void ManagerAds::StartCooldown() {
  if (gameObject().activeInHierarchy()) {
    StartCoroutine(IEShowInter());
    return;
  }
  // An inactive manager runs no routines; a timed call of game time stands in.
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  engine::tween::DelayedCall(static_cast<float>(timeShowAds), [self] {
    if (auto* m = self.Get()) m->canShowInter = true;
  });
}

engine::Routine ManagerAds::IEShowInter() {
  const float seconds = static_cast<float>(timeShowAds);
  co_await engine::WaitForSeconds(seconds);
  canShowInter = true;
}

void ManagerAds::LoadInterstitial() { Ads().Load(AdFormat::Interstitial, interstitialAdUnitId); }

void ManagerAds::OnInterstitialLoadedEvent() {
  IsInterReady = true;
  retryAttemptInterstitialAd = 0;
}

void ManagerAds::OnInterstitialLoadFailedEvent() {
  ++retryAttemptInterstitialAd;
  LoadAfter(RetryDelaySeconds(retryAttemptInterstitialAd), AdFormat::Interstitial);
}

// Hidden and display failed close the interstitial alike; whichever comes first closes
// it, and a second report for the same ad changes nothing.
void ManagerAds::OnInterstitialClosedEvent() {
  if (!interstitialOnScreen_) return;
  interstitialOnScreen_ = false;
  LoadInterstitial();
  // Copies run, so a callback may replace either field while it runs.
  const auto listener = OnInterstitialClosed;
  RunAdsCallback(listener);
  const auto step = std::move(OnInterstitialClosed1);
  OnInterstitialClosed1 = nullptr;
  RunAdsCallback(step);
}

std::function<void()> ManagerAds::AfterCloseStep(std::function<void()> callback) {
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  return [self, callback = std::move(callback)] {
    auto* manager = self.Get();
    if (!manager) return;
    if (manager->IsNativeFullLoaded() && !manager->IsVietnameseDevice() && manager->showNativeInter) {
      engine::Time::SetTimeScale(0);
      manager->ShowNativeFull([self, callback] {
        if (auto* m = self.Get()) m->FinishInterstitial(callback);
        engine::Time::SetTimeScale(1);
      });
      return;
    }
    manager->FinishInterstitial(callback);
  };
}

void ManagerAds::FinishInterstitial(const std::function<void()>& callback) {
  SetBlocker(false);
  RunAdsCallback(callback);
  ShowBannerNormal();
}

bool ManagerAds::IsNativeFullLoaded() const {
  const NativeInterstitial* inter = nativeInter.Get();
  return inter && inter->IsNativeFullLoaded();
}

void ManagerAds::ShowNativeFull(std::function<void()> onClosed) {
  NativeInterstitial* inter = nativeInter.Get();
  if (!inter) {
    RunAdsCallback(onClosed);
    return;
  }
  inter->OnInterCloseEvent = std::move(onClosed);
  inter->ShowNativeFull();
}

void ManagerAds::SetControlParram() {
  if (auto* inter = nativeInter.Get()) inter->SetControlParram(v1, v2, v3, ctaPos, setCloseButtonSize);
  if (auto* collap = nativeCollap.Get()) collap->SetControlParram(v1, v2, v3, ctaPos);
}

void ManagerAds::SetBlocker(bool active) {
  if (auto* blocker = canvasChe.Get()) blocker->SetActive(active);
}

bool ManagerAds::IsVietnameseDevice() const { return engine::Application::Get().systemLanguage == "Vietnamese"; }

// ---- rewarded ----

void ManagerAds::ShowRewarded(std::function<void(bool)> callback) {
  auto& ads = Ads();
  if (!ads.IsReady(AdFormat::Rewarded, rewardedAdsAdUnitId)) {
    LoadRewardedAd();  // the callback is dropped
    return;
  }
  OnCompleteRewardMethod = std::move(callback);
  ads.Show(AdFormat::Rewarded, rewardedAdsAdUnitId);
  sdk::AnalyticsSdk::Get().LogEvent(kShowRewarded);
}

void ManagerAds::LoadRewardedAd() { Ads().Load(AdFormat::Rewarded, rewardedAdsAdUnitId); }

void ManagerAds::OnRewardedAdLoadedEvent() { retryAttemptRewardedAds = 0; }

void ManagerAds::OnRewardedAdLoadFailedEvent() {
  ++retryAttemptRewardedAds;
  LoadAfter(RetryDelaySeconds(retryAttemptRewardedAds), AdFormat::Rewarded);
}

void ManagerAds::OnRewardedAdReceivedRewardEvent() {
  if (OnCompleteRewardMethod) {
    const auto reward = std::move(OnCompleteRewardMethod);
    OnCompleteRewardMethod = nullptr;
    RunAdsCallback([&reward] { reward(true); });
  }
  LoadRewardedAd();
}

// The reward callback stays in place: a reward reported after the close still runs it.
void ManagerAds::OnRewardedAdClosedEvent() { LoadRewardedAd(); }

// ---- retries ----

float ManagerAds::RetryDelaySeconds(int failures) {
  return std::pow(2.f, static_cast<float>(std::clamp(failures, 0, 6)));
}

engine::Routine ManagerAds::IELoadAfter(float seconds, sdk::AdFormat format) {
  co_await engine::WaitForSeconds(seconds);
  if (format == AdFormat::Interstitial)
    LoadInterstitial();
  else
    LoadRewardedAd();
}

void ManagerAds::LoadAfter(float seconds, sdk::AdFormat format) {
  if (gameObject().activeInHierarchy()) {
    StartCoroutine(IELoadAfter(seconds, format));
    return;
  }
  // An inactive manager runs no routines; a timed call of game time stands in.
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  engine::tween::DelayedCall(seconds, [self, format] {
    if (auto* m = self.Get()) format == AdFormat::Interstitial ? m->LoadInterstitial() : m->LoadRewardedAd();
  });
}
