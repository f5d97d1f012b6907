// The ads manager's start: the outside SDKs in their order, the user's consent, and the
// first ad requests once that consent is settled.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/app/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "platform/sdk/consent/consent_sdk.h"
#include "platform/sdk/inscene_ads/inscene_ads_sdk.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"
#include "platform/sdk/social/social_sdk.h"
#include "services/ads/ad_revenue.h"
#include "services/ads/manager_ads.h"
#include "services/analytics/firebase_log.h"
#include "services/utils/player_prefs_native.h"

namespace {

using engine::Debug;
using sdk::AdFormat;

// The mediation vendor's id in the additional-consent list.
constexpr const char* kMediationVendorId = "2878";

sdk::AdsSdk& Ads() { return sdk::AdsSdk::Get(); }

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// An empty string is refused as well, so a stray dot spoils a list: "1..35" splits into "1", ""
// and "35", and the middle part fails here.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Keeps empty parts and returns at least one: "2~" at '~' gives "2" and "", and a text without the
// separator comes back whole. Callers rely on this to count parts.
std::vector<std::string> Split(const std::string& s, char at) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t i = s.find(at); i != std::string::npos; i = s.find(at, from)) {
    parts.push_back(s.substr(from, i - from));
    from = i + 1;
  }
  parts.push_back(s.substr(from));
  return parts;
}

// Ids joined by dots ("1.35.2878"), or none at all; every id is digits.
bool IdList(const std::string& s, std::vector<std::string>& ids) {
  // This must come before the split, which would turn an empty list into one empty id and have it
  // refused.
  if (s.empty()) return true;
  ids = Split(s, '.');
  for (const auto& id : ids)
    if (!AllDigits(id)) return false;
  // On a false return `ids` may already be filled, so callers use it only after true.
  return true;
}

}  // namespace

// ---- the enable step ----

void ManagerAds::OnEnable() {
  if (!ins.SameAs(this)) return;  // a later copy, removing itself
  sdk::InSceneAdsSdk::Get().Initialize();
  auto& mobile = sdk::MobileAdsSdk::Get();
  mobile.SetiOSAppPauseOnBackground(true);
  mobile.SetRaiseAdEventsOnMainThread(true);
  FirebaseLog::CheckDependencies();
  StartSocialSdk();
}

void ManagerAds::StartSocialSdk() {
  auto& social = sdk::SocialSdk::Get();
  // An SDK that is already up is only activated; Init and its two callbacks are for the first
  // start.
  if (social.IsInitialized()) {
    social.ActivateApp();
    return;
  }
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  social.Init(
      [self] {
        // The callback can arrive after the manager is gone, so the handle is tested before
        // anything is done.
        if (!self) return;
        auto& s = sdk::SocialSdk::Get();
        if (s.IsInitialized())
          s.ActivateApp();
        else
          Debug::Log("Failed to initialize the social SDK");
      },
      // The SDK hides the game while its own screens are up.
      [self](bool isGameShown) {
        if (self) engine::Time::SetTimeScale(isGameShown ? 1.f : 0.f);
      });
}

// ---- consent ----

std::optional<bool> ManagerAds::AdditionalConsentGrants(const std::string& additionalConsent) {
  // There are three answers: true when the vendor id is among the consented ids, false when the
  // string is well formed without it, and none when the form is wrong. "2~1.35.2878~dv.9" splits
  // into "2", "1.35.2878" and "dv.9" and gives true. "2~1.35~dv.2878" gives false, because the
  // disclosed list is checked for form but never searched. "2" alone has one part and gives none.
  const auto parts = Split(additionalConsent, '~');
  if (parts.size() < 2 || parts.size() > 3 || !AllDigits(parts[0])) return std::nullopt;
  std::vector<std::string> consented, disclosed;
  if (!IdList(parts[1], consented)) return std::nullopt;
  if (parts.size() == 3) {
    const std::string& dv = parts[2];
    if (dv != "dv" && dv.rfind("dv.", 0) != 0) return std::nullopt;
    // "dv" and "dv." both stand for an empty list, while "dv.9.12" passes on "9.12". The size test
    // also keeps substr(3) from throwing on the two-character "dv".
    if (!IdList(dv.size() > 3 ? dv.substr(3) : std::string(), disclosed)) return std::nullopt;
  }
  for (const auto& id : consented)
    if (id == kMediationVendorId) return true;
  return false;
}

// iOS reads through the engine's preferences and the other platforms through the native reader, so
// a change to how the key is read has to cover both.
std::string ManagerAds::ReadConsentString() const {
  const std::string key = sdk::ConsentSdk::kAdditionalConsentKey;
  if (engine::Application::Get().platform == engine::RuntimePlatform::IPhonePlayer)
    return engine::PlayerPrefs::GetString(key, "");
  return kw::utils::PlayerPrefsNative::GetString(key, "");
}

// The string is never written to the log.
bool ManagerAds::isCMPConsent() const {
  // The editor counts as consented without a read. Elsewhere a malformed string folds into false,
  // so a caller that must tell "refused" from "no answer" uses AdditionalConsentGrants itself, as
  // ConsentStartStep does.
  if (engine::Application::Get().platform == engine::RuntimePlatform::Editor) return true;
  return AdditionalConsentGrants(ReadConsentString()).value_or(false);
}

void ManagerAds::ConsentStartStep() {
  const bool platformRead = engine::Application::Get().platform != engine::RuntimePlatform::Editor;
  // In the editor the answer is a stored yes, so the form sequence is never entered there.
  const std::optional<bool> stored = platformRead ? AdditionalConsentGrants(ReadConsentString()) : true;
  // The log shows False both for a stored refusal and for no usable answer; only the branch below
  // tells them apart.
  Debug::Log(std::string("CMP: START :isCMPConsent: ") + TrueFalse(stored.value_or(false)));
  InitLoadAds();
  // A stored answer settles it, a refusal too (the form is not asked again); with none
  // stored the form sequence runs.
  if (stored)
    SettleConsent(*stored);
  else
    ConsentResetStep();
}

// First link of an asynchronous chain: the information update leads to OnConsentInfoUpdated, the
// form to OnConsentFormDismissed, and each way through those two ends in SettleConsent. A new
// early return there must settle too, or LoadAds keeps returning at its first test.
void ManagerAds::ConsentResetStep() {
  auto& consent = sdk::ConsentSdk::Get();
  consent.Reset();
  sdk::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  consent.RequestConsentInfoUpdate(parameters, [self](const std::optional<sdk::FormError>& error) {
    if (auto* m = self.Get()) m->OnConsentInfoUpdated(error);
  });
}

void ManagerAds::OnConsentInfoUpdated(const std::optional<sdk::FormError>& error) {
  // Without the information no form is shown. The answer is settled as a refusal, which still lets
  // ads be requested.
  if (error) {
    Debug::LogWarning("CMP: the consent information could not be updated: " + error->message);
    SettleConsent(false);
    return;
  }
  // The game waits behind the form until it is dismissed.
  engine::Time::SetTimeScale(0);
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  sdk::ConsentSdk::Get().LoadAndShowConsentFormIfRequired([self](const std::optional<sdk::FormError>& formError) {
    if (auto* m = self.Get()) m->OnConsentFormDismissed(formError);
  });
}

void ManagerAds::OnConsentFormDismissed(const std::optional<sdk::FormError>& error) {
  // Time resumes before the error test, so a failed form does not leave the game paused.
  engine::Time::SetTimeScale(1);
  if (error) {
    Debug::LogWarning("CMP: the consent form failed: " + error->message);
    SettleConsent(false);
    return;
  }
  // Stays false unless the SDK allows requests. The stored string is read again here, since the
  // read in ConsentStartStep came before the form.
  bool consent = false;
  if (sdk::ConsentSdk::Get().CanRequestAds()) {
    consent = isCMPConsent();
    Debug::Log(std::string("CMP: START 03 : ") + TrueFalse(consent));
  }
  SettleConsent(consent);
}

// Once a run: the mediation SDK hears the answer, then the first ads are asked for.
void ManagerAds::SettleConsent(bool consent) {
  // The first answer wins; a later call changes neither the flag nor the SDK. The settled flag has
  // to be set before LoadAds, which does nothing while it is false.
  if (consentSettled_) return;
  consentSettled_ = true;
  consentGiven_ = consent;
  Ads().SetHasUserConsent(consent);
  Debug::Log(consent ? "Consent: given; ads may be personalised"
                     : "Consent: not given; ads are requested without personalisation");
  LoadAds();
}

// The first requests of every format, each as soon as its SDK has started.
void ManagerAds::LoadAds() {
  if (!consentSettled_) return;
  // Formats whose SDK is not ready are skipped, not queued. For the app-open ad OnMobileAdsStarted
  // makes up the request later.
  if (eventsWired_) {
    LoadInterstitial();
    LoadRewardedAd();
    LoadBanner();
  }
  if (mobileAdsStarted_) LoadAppOpenAd();
  if (adaptiveBannerDeferred_) {
    // Cleared before the load, so the deferred banner is requested once however often LoadAds
    // runs.
    adaptiveBannerDeferred_ = false;
    LoadBannerAd();
    HideBannerAd();
  }
}

// ---- the SDKs' start ----

void ManagerAds::StartMobileAds() {
  // Two flags follow the start: `mobileAdsAsked_` is set at the call and `mobileAdsStarted_` when
  // the SDK answers. A second call in between is therefore ignored.
  if (mobileAdsAsked_) return;
  mobileAdsAsked_ = true;
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  sdk::MobileAdsSdk::Get().Initialize([self] {
    if (auto* m = self.Get()) m->OnMobileAdsStarted();
  });
}

void ManagerAds::OnMobileAdsStarted() {
  // A repeated answer must not add the app-state handler or request the app-open ad again.
  if (mobileAdsStarted_) return;
  mobileAdsStarted_ = true;
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  sdk::MobileAdsSdk::Get().appStateChanged.Add(
      [self](sdk::AppState state) {
        if (auto* m = self.Get()) m->OnAppStateChanged(state);
      },
      this);
  // Consent and the SDK's start can finish in either order. If consent came first, LoadAds has
  // already passed over this ad, so it is requested here; otherwise LoadAds requests it once
  // consent is settled.
  if (consentSettled_) LoadAppOpenAd();
}

// The mediation banner and every mediation revenue report.
void ManagerAds::WireBannerAndRevenue() {
  auto& ads = Ads();
  const engine::Ref<ManagerAds> self = Self<ManagerAds>();
  // One handler serves all three formats. The pointer refers to the event's own argument, so code
  // reached from here should not keep it beyond the call.
  auto revenue = [self](const std::string& unit, const sdk::AdInfo& info) {
    if (auto* m = self.Get()) m->OnAdRevenuePaidEvent(unit, &info);
  };
  ads.events(AdFormat::Rewarded).revenuePaid.Add(revenue, this);
  ads.events(AdFormat::Interstitial).revenuePaid.Add(revenue, this);
  ads.CreateBanner(bannerAdUnitId, sdk::BannerPosition::BottomCenter);
  ads.SetBannerBackgroundColor(bannerAdUnitId, colorBanner);
  ads.events(AdFormat::Banner).revenuePaid.Add(revenue, this);
}

// ---- revenue ----

void ManagerAds::OnAdRevenuePaidEvent(const std::string&, const sdk::AdInfo* info) { ReportMediationRevenue(info); }
void ManagerAds::ReportAdmobRevenueRecord(const sdk::AdValue* value) { ReportMobileAdsRevenueRecord(value); }
void ManagerAds::ReportAdmobImpression(const sdk::AdValue* value) { ReportMobileAdsImpression(value); }

// One paid value produces two reports, the record first and then the impression; calling just one
// of the two helpers sends half of that.
void ManagerAds::ReportAdmobRevenue(const sdk::AdValue* value) {
  ReportAdmobRevenueRecord(value);
  ReportAdmobImpression(value);
}
