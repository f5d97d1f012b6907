#pragma once
// The ads component: the interstitial with its cooldown and input blocker, the rewarded
// video with its one-shot reward callback, load retries with back-off, and the wiring of
// the mediation SDK's events. The first one made serves the whole run (`ins`).
//
// Callbacks handed in here may outlive their owner's scene; bind them with Guarded
// (services/ads/guarded.h). A callback that throws is logged and the manager carries on.
#include <functional>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/per_engine.h"
#include "platform/engine/routine/routine.h"
#include "platform/sdk/ads/ad_types.h"
#include "services/ads/native_ads.h"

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
  void Start() override;
  void OnDestroy() override;

  // Start-up slot: nothing to show yet, so the callback runs and is cleared at once.
  void ShowAppOpenAd();

  // Banners (thin: the mediation banner only).
  void ShowBanner();
  void ShowBannerNormal();
  void HideBanner();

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

  // ---- remote values and the native-ad bridges ----

  int showOpenAds = 0;             // start-up slot mode 0 to 3
  bool showCollapsible = false;    // the native banners take part in the banner choice
  // Display parameters for the native-ad plug-in, copied from the remote configuration.
  bool v1 = false;
  bool v2 = false;
  bool v3 = false;
  std::string ctaPos;
  std::string setCloseButtonSize;
  engine::Ref<NativeBanner> nativeBanner;
  engine::Ref<NativeCollap> nativeCollap;
  engine::Ref<NativeInterstitial> nativeInter;
  // Hands the display parameters to the full-screen and the collapsible bridge; a bridge
  // without its plug-in instance yet skips them.
  void SetControlParram();

 private:
  void LoadSettings();
  void InitEvents();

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
};
