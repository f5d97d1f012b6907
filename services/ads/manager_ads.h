#pragma once
// The ads component: the start of the ad SDKs and the user's consent, the interstitial
// with its cooldown and input blocker, the rewarded video with its one-shot reward
// callback, load retries with back-off, the banner choice, the app-open ad with the
// start-up slot, and the revenue reports. The first one made serves the whole run (`ins`).
//
// Callbacks handed in here may outlive their owner's scene; bind them with Guarded
// (services/ads/guarded.h). A callback that throws is logged and the manager carries on.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/per_engine.h"
#include "platform/engine/routine/routine.h"
#include "platform/sdk/ads/ad_types.h"
#include "services/ads/native_ads.h"

namespace sdk {
class AppOpenAd;
class BannerView;
enum class AppState;
struct AdValue;
struct FormError;
struct MobileAdError;
}  // namespace sdk

class ManagerAds : public engine::Component {
 public:
  static constexpr const char* kSettingsFile = "settings/ads.json";

  // Per engine: the manager that serves the run, and two flags of the screens.
  inline static const engine::PerEngine<engine::Ref<ManagerAds>> ins;
  inline static const engine::PerEngine<bool> CanShowSpin{true};
  inline static const engine::PerEngine<bool> CanShowRate{true};

  // Scene settings. Left empty, they are read from the ads settings when the component is
  // created (the key and the unit ids are never logged).
  std::string SDK_KEY;
  std::string interstitialAdUnitId;
  std::string rewardedAdsAdUnitId;
  std::string bannerAdUnitId;
  // The full-screen input blocker, active while an interstitial is on screen.
  engine::Ref<engine::GameObject> canvasChe;

  int timeShowAds = 30;          // interstitial cooldown, seconds of game time from the show
  float timeShowTeabreak = 30;   // racing seconds before the ad break (read by the race)
  bool canShowInter = true;      // the cooldown has run out
  bool IsInterReady = false;     // an interstitial has loaded since the last show
  bool showNativeInter = false;  // follow each interstitial with a native full-screen ad

  std::function<void()> onShowOpenAds;          // the start-up slot's one-shot callback
  std::function<void()> OnInterstitialClosed;   // run after every closed interstitial; never cleared here
  std::function<void()> OnInterstitialClosed1;  // the after-close step of the interstitial on screen

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  // ---- start-up and consent ----

  // Consent is settled once a run: from a stored consent string, or after the consent
  // SDK's update and form. Until then no ad is requested.
  bool consentSettled() const { return consentSettled_; }
  // What the mediation SDK was told (none before consent is settled).
  std::optional<bool> consentGiven() const { return consentGiven_; }
  // Forgets the stored consent, asks the consent SDK for an update and shows its form.
  void ConsentResetStep();
  // What a stored additional-consent string ("version~consented ids~dv.disclosed ids")
  // says of the mediation vendor: true when its id is among the consented ones, false
  // when not, none when the string is empty or malformed.
  static std::optional<bool> AdditionalConsentGrants(const std::string& additionalConsent);

  // ---- banners and the app-open slot ----

  // The mobile-ads units (adaptive banner and app-open ad); left empty, read from the ads
  // settings. An empty banner unit means no adaptive banner.
  std::string _bannerAdUnitId;
  std::string _adUnitId;
  glm::vec4 colorBanner{1.f, 1.f, 1.f, 1.f};  // the mediation banner's background
  bool showCollapsible = false;                // the native banners take part in the choice
  int showOpenAds = 0;                         // start-up slot mode 0 to 3
  engine::Ref<NativeBanner> nativeBanner;
  engine::Ref<NativeCollap> nativeCollap;
  engine::Ref<NativeInterstitial> nativeInter;

  // The start-up slot: shows an app-open ad, an interstitial or two native full-screen
  // ads by `showOpenAds`, and runs `onShowOpenAds` once, when that ends or at once.
  void ShowAppOpenAd();
  // The banner for a screen that has none, and the one after an interstitial.
  void ShowBanner();
  void ShowBannerNormal();
  void HideBanner();
  // Two native full-screen ads in a row; the callback runs once when they are done.
  void Show2Native(std::function<void()> callback);

  void LoadBanner();
  void DestroyBanner();
  void LoadBannerAd();
  void CreateBannerView();
  void DestroyBannerView();
  void HideBannerAd();
  void ShowBannerAd();
  void LoadAppOpenAd();
  void CheckAndShowAppOpenAd();
  bool IsAdAvailable() const;
  bool IsNotVietnam() const { return !IsVietnameseDevice(); }
  void OnAppStateChanged(sdk::AppState state);

  enum class BannerKind { None, NativeCollapsible, Adaptive, NativeBanner, Mediation };
  static const char* BannerKindName(BannerKind kind);
  // The banner the last choice put up (none after a hide).
  BannerKind bannerShown() const { return bannerShown_; }
  bool bannerAdLoaded() const { return bannerAdLoaded_; }
  const std::shared_ptr<sdk::BannerView>& bannerView() const { return bannerView_; }
  bool appOpenAdHeld() const { return static_cast<bool>(appOpenAd_); }

  // ---- revenue ----

  // The mediation SDK's revenue event (rewarded, interstitial and banner).
  void OnAdRevenuePaidEvent(const std::string& unit, const sdk::AdInfo* info);
  // The mobile-ads SDK's paid value: the attribution record, and the analytics event.
  void ReportAdmobRevenueRecord(const sdk::AdValue* value);
  void ReportAdmobImpression(const sdk::AdValue* value);
  void ReportAdmobRevenue(const sdk::AdValue* value);  // both, in that order

  bool IsInterstitialReady() const;
  // The callback runs exactly once: at once when nothing is shown, else after the close.
  void ShowInterstitial(std::function<void()> callback = {});
  // The callback runs once with true when the reward comes; never when no ad is ready
  // (then a load is asked for), the viewer leaves early or the ad fails to display.
  void ShowRewarded(std::function<void(bool)> callback);

  void LoadInterstitial();
  void LoadRewardedAd();
  void InitializeInterstitialAds() { LoadInterstitial(); }
  void InitializeRewardedAds() { LoadRewardedAd(); }
  // Sets the key, starts the mediation SDK and wires its events once it has started.
  void InitLoadAds();

  // An interstitial shown by this manager has not closed yet.
  bool interstitialOnScreen() const { return interstitialOnScreen_; }
  bool hasRewardCallback() const { return static_cast<bool>(OnCompleteRewardMethod); }

  // Seconds before the retry after this many consecutive load failures: 2^min(6, n).
  static float RetryDelaySeconds(int failures);

  // ---- remote values for the native-ad bridges ----

  // Display parameters for the native-ad plug-in, copied from the remote configuration.
  bool v1 = false;
  bool v2 = false;
  bool v3 = false;
  std::string ctaPos;
  std::string setCloseButtonSize;
  // Hands the display parameters to the full-screen and the collapsible bridge; a bridge
  // without its plug-in instance yet skips them.
  void SetControlParram();

 private:
  void LoadSettings();
  void InitEvents();

  // Start-up and consent (services/ads/manager_ads_startup.cpp).
  void StartSocialSdk();
  void StartMobileAds();
  void OnMobileAdsStarted();
  void ConsentStartStep();
  bool isCMPConsent() const;
  std::string ReadConsentString() const;
  void OnConsentInfoUpdated(const std::optional<sdk::FormError>& error);
  void OnConsentFormDismissed(const std::optional<sdk::FormError>& error);
  void SettleConsent(bool consent);
  void LoadAds();
  void WireBannerAndRevenue();

  // Banners and the app-open ad (services/ads/manager_ads_banners.cpp).
  void ShowMediationBanner();
  bool NativeCollapLoaded() const;
  bool NativeBannerLoaded() const;
  void ReleaseStartupSlot();
  std::function<void()> ReleaseCallback();
  void StartupChoice(const char* choice);
  void OnBannerViewLoaded(const sdk::BannerView& view);
  void OnBannerViewFailed(const sdk::BannerView& view, const sdk::MobileAdError& error);
  void OnAppOpenLoaded(uint64_t ticket, std::shared_ptr<sdk::AppOpenAd> ad,
                       const std::optional<sdk::MobileAdError>& error);
  void OnAppOpenClosed(const sdk::AppOpenAd& ad);
  void OnAppOpenFailed(const sdk::AppOpenAd& ad, const sdk::MobileAdError& error);
  void RunAfter(float seconds, std::function<void()> fn);
  engine::Routine IERunAfter(float seconds, std::function<void()> fn);

  void OnInterstitialLoadedEvent();
  void OnInterstitialLoadFailedEvent();
  void OnInterstitialClosedEvent();  // hidden and display failed alike
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdLoadFailedEvent();
  void OnRewardedAdReceivedRewardEvent();
  void OnRewardedAdClosedEvent();  // hidden and display failed alike

  std::function<void()> AfterCloseStep(std::function<void()> callback);
  void FinishInterstitial(const std::function<void()>& callback);
  void SetBlocker(bool active);
  bool IsVietnameseDevice() const;
  // The native full-screen ad after an interstitial (thin until the native bridges come).
  bool IsNativeFullLoaded() const;
  void ShowNativeFull(std::function<void()> onClosed);

  void StartCooldown();
  engine::Routine IEShowInter();
  engine::Routine IELoadAfter(float seconds, sdk::AdFormat format);
  void LoadAfter(float seconds, sdk::AdFormat format);

  std::function<void(bool)> OnCompleteRewardMethod;
  int retryAttemptInterstitialAd = 0;
  int retryAttemptRewardedAds = 0;
  bool interstitialOnScreen_ = false;
  bool eventsWired_ = false;

  // Start-up and consent.
  bool initSubscribed_ = false;
  bool mobileAdsAsked_ = false;
  bool mobileAdsStarted_ = false;
  bool consentSettled_ = false;
  std::optional<bool> consentGiven_;

  // Banners and the app-open ad.
  std::shared_ptr<sdk::BannerView> bannerView_;
  int countLoadBannerAds = 0;
  bool bannerAdLoaded_ = false;
  bool adaptiveBannerDeferred_ = false;  // asked for before consent was settled
  uint64_t bannerTicket_ = 0;            // a newer load makes an older retry stale
  BannerKind bannerShown_ = BannerKind::None;
  std::shared_ptr<sdk::AppOpenAd> appOpenAd_;
  int countLoadOpenAds = 0;
  int retryAttemptAppOpenAd = 0;
  uint64_t appOpenTicket_ = 0;  // only the newest load's answer is kept
};
