#pragma once
// Stand-in for the mobile-ads SDK: initialisation, its two settings, banner views
// (anchored adaptive at the full width, or a fixed size such as the medium rectangle at
// a place in dp) with load, show, hide, destroy and their events, the app-open ad (load,
// can-show, show and its events, paid values in micros with a currency code), and the
// app-state notifier, which reports the application going to the background and coming
// back to the foreground (it watches the engine's focus and pause).
//
// The simulated network plays the ads settings' profile, as the mediation stand-in
// does; answers come on the main thread at the start of a later frame, on real time.
// A request whose extras hold "npa" = "1" asks for ads that are not personalised.
//
// Tests switch it to scripted mode with Script(), then answer each call:
//   mobile.Script().Initialized().AppOpenLoaded();
//   manager->ShowAppOpenAd();
//   mobile.Script().AppOpenPaid(1500, "USD").AppOpenClosed();
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/random/random.h"
#include "platform/sdk/ads/ad_types.h"
#include "platform/sdk/ads/ads_profile.h"
#include "platform/sdk/common/deliveries.h"

namespace sdk {

class MobileAdsSdk;

// What a paid impression earned.
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode = "USD";
};

struct MobileAdError {
  int code = 0;
  std::string message;
};

struct AdRequest {
  std::map<std::string, std::string> extras;
  bool personalised() const;
};

enum class AppState { Foreground, Background };
const char* AppStateName(AppState state);  // "Foreground", "Background"

// In density-independent pixels.
struct AdSize {
  int width = 0;
  int height = 0;
  static AdSize MediumRectangle() { return {300, 250}; }
};

enum class AdPosition { Top, Bottom, Custom };

class BannerView {
 public:
  const std::string& adUnitId() const { return unit_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  int xDp() const { return x_; }
  int yDp() const { return y_; }

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  bool visible() const { return visible_ && !destroyed_; }
  bool destroyed() const { return destroyed_; }
  bool loaded() const { return loaded_; }
  bool loading() const { return loading_; }
  float GetHeightInPixels() const;
  float GetWidthInPixels() const;
  std::string responseInfo() const { return response_; }

  AdEvent<> OnBannerAdLoaded;
  AdEvent<const MobileAdError&> OnBannerAdLoadFailed;
  AdEvent<const AdValue&> OnAdPaid;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;

 private:
  friend class MobileAdsSdk;
  friend class ScriptedMobileAds;
  MobileAdsSdk* sdk_ = nullptr;
  std::string unit_;
  AdSize size_;
  AdPosition position_ = AdPosition::Bottom;
  int x_ = 0, y_ = 0;
  bool visible_ = true;
  bool destroyed_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  bool paidThisLoad_ = false;
  uint64_t loadTicket_ = 0;
  std::string response_;
  int64_t revenueMicros_ = 0;
};

class AppOpenAd {
 public:
  const std::string& adUnitId() const { return unit_; }
  // Loaded, not shown yet and not destroyed.
  bool CanShowAd() const { return !shown_ && !destroyed_; }
  // Answered by closed or failed to open.
  void Show();
  void Destroy() { destroyed_ = true; }
  bool destroyed() const { return destroyed_; }
  bool shown() const { return shown_; }
  std::string responseInfo() const { return response_; }

  AdEvent<const AdValue&> OnAdPaid;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<const MobileAdError&> OnAdFullScreenContentFailed;

 private:
  friend class MobileAdsSdk;
  friend class ScriptedMobileAds;
  MobileAdsSdk* sdk_ = nullptr;
  std::string unit_;
  std::string response_;
  int64_t revenueMicros_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
};

using AppOpenLoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, const std::optional<MobileAdError>&)>;

// Answers the SDK by hand (scripted mode), at once.
class ScriptedMobileAds {
 public:
  explicit ScriptedMobileAds(MobileAdsSdk& sdk) : sdk_(sdk) {}
  ScriptedMobileAds& Initialized();
  // The newest banner view with a load pending.
  ScriptedMobileAds& BannerLoaded();
  ScriptedMobileAds& BannerLoadFailed(std::string message = "No fill");
  // The newest live banner view.
  ScriptedMobileAds& BannerPaid(int64_t micros, std::string currency = "USD");
  // The oldest app-open load pending.
  ScriptedMobileAds& AppOpenLoaded();
  ScriptedMobileAds& AppOpenLoadFailed(std::string message = "No fill");
  // The app-open ad last shown.
  ScriptedMobileAds& AppOpenOpened();
  ScriptedMobileAds& AppOpenPaid(int64_t micros, std::string currency = "USD");
  ScriptedMobileAds& AppOpenClosed();
  ScriptedMobileAds& AppOpenFailedToShow(std::string message = "The ad failed to show");
  ScriptedMobileAds& AppStateChanged(AppState state);

 private:
  MobileAdsSdk& sdk_;
};

class MobileAdsSdk {
 public:
  // The current engine's SDK (one per engine; made on first use), or none when none was made.
  static MobileAdsSdk& Get();
  static MobileAdsSdk* Find();

  MobileAdsSdk();
  MobileAdsSdk(const MobileAdsSdk&) = delete;
  MobileAdsSdk& operator=(const MobileAdsSdk&) = delete;

  // ---- set-up ----
  void SetiOSAppPauseOnBackground(bool pause) { iosPauseOnBackground_ = pause; }
  bool iOSAppPauseOnBackground() const { return iosPauseOnBackground_; }
  // Events are always raised on the main thread here; the setting is kept for tests.
  void SetRaiseAdEventsOnMainThread(bool onMain) { eventsOnMainThread_ = onMain; }
  bool raiseAdEventsOnMainThread() const { return eventsOnMainThread_; }
  // The callback runs once, on a later frame, when the SDK has started.
  void Initialize(std::function<void()> onInitialized);
  bool initialized() const { return initialized_; }

  // The app-state notifier.
  AdEvent<AppState> appStateChanged;

  // ---- banners ----
  // The screen's width in dp, and the anchored adaptive size for it.
  int FullWidthDp() const;
  AdSize AnchoredAdaptiveSize(int widthDp) const;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition position);
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, int xDp, int yDp);
  // Banner views made and not destroyed (nor released by the game).
  int liveBannerViews() const;

  // ---- app-open ----
  void LoadAppOpenAd(const std::string& unit, const AdRequest& request, AppOpenLoadCallback callback);

  // ---- behaviour ----
  bool SetProfile(const std::string& name);
  const AdsProfile& profile() const { return profile_; }
  ScriptedMobileAds& Script();
  bool scripted() const { return scripted_; }

  // ---- record (both modes) ----
  struct Request {
    AdFormat format;  // Banner or AppOpen
    std::string unit;
    double time;  // scaled game seconds
    bool personalised;
    std::map<std::string, std::string> extras;
  };
  const std::vector<Request>& loadRequests() const { return loads_; }
  int LoadCount(AdFormat format) const;
  int appOpenShows() const { return appOpenShows_; }

  // Frame hook: raises what is due and reports changes of the app's state.
  void Pump();

 private:
  friend class BannerView;
  friend class AppOpenAd;
  friend class ScriptedMobileAds;
  struct PendingAppOpen {
    std::string unit;
    AppOpenLoadCallback callback;
  };

  void Record(AdFormat format, const std::string& unit, const AdRequest& request);
  void LoadBanner(BannerView& view, const AdRequest& request);
  void AnswerBanner(const std::shared_ptr<BannerView>& view, uint64_t ticket, bool filled, int64_t micros);
  void BannerImpression(const std::shared_ptr<BannerView>& view);
  void ShowAppOpen(AppOpenAd& ad);
  void AnswerAppOpen(PendingAppOpen pending, bool filled, int64_t micros);
  std::shared_ptr<BannerView> Find(const BannerView& view) const;
  std::shared_ptr<AppOpenAd> Find(const AppOpenAd& ad) const;
  void WatchAppState();
  // Initialised: the waiting listeners run once each, in the order they came.
  void FinishInitializing();
  int64_t DrawMicros();

  bool iosPauseOnBackground_ = false;
  bool eventsOnMainThread_ = false;
  bool initialized_ = false;
  bool initializing_ = false;
  std::vector<std::function<void()>> onInitialized_;
  std::optional<bool> foreground_;

  std::vector<std::weak_ptr<BannerView>> banners_;
  std::vector<std::weak_ptr<AppOpenAd>> appOpenAds_;
  std::vector<PendingAppOpen> pendingAppOpen_;  // scripted mode
  std::weak_ptr<AppOpenAd> lastShown_;
  uint64_t nextTicket_ = 0;
  int appOpenShows_ = 0;

  AdsSimulation simulation_;
  AdsProfile profile_;
  bool scripted_ = false;
  ScriptedMobileAds script_{*this};
  engine::Random random_;
  Deliveries deliveries_{"mobile-ads SDK delivery"};
  std::vector<Request> loads_;
};

}  // namespace sdk
