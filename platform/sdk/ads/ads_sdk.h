#pragma once
// Stand-in for the ad-mediation SDK: key, initialisation, user consent, and per format
// (interstitial, rewarded, banner, app-open) load, is-ready and show, with the SDK's
// events. Behind it runs a simulated network whose behaviour is a named profile of the
// ads settings ("fill", "none", "flaky"); its draws come from a source seeded from the
// engine's, so one seed gives the same run. Events arrive on the main thread at the start
// of a later frame, on real time, so ads still close while the game is paused.
//
// Tests switch it to scripted mode with Script(): then nothing happens by itself and the
// test raises each event:
//   ads.Script().Loaded(AdFormat::Interstitial);
//   manager->ShowInterstitial(cb);
//   ads.Script().Displayed().Hidden();
//
// The SDK key and the unit ids are never written to the log.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/random/random.h"
#include "platform/sdk/common/deliveries.h"
#include "platform/sdk/ads/ad_types.h"
#include "platform/sdk/ads/ads_profile.h"

namespace sdk {

class AdsSdk;

// Raises the SDK's events by hand (scripted mode). Each call fires its event at once,
// on the calling (main) thread. A unit defaults to the one last loaded or shown for the
// format; the show events default to the format last shown.
class ScriptedAds {
 public:
  explicit ScriptedAds(AdsSdk& sdk) : sdk_(sdk) {}

  ScriptedAds& Initialized();
  ScriptedAds& Loaded(AdFormat format, double revenue = 0.01, std::string network = "Scripted Network");
  ScriptedAds& LoadFailed(AdFormat format, AdErrorCode code = AdErrorCode::NoFill);
  ScriptedAds& Displayed() { return Displayed(LastShown()); }
  ScriptedAds& Displayed(AdFormat format);
  ScriptedAds& Clicked() { return Clicked(LastShown()); }
  ScriptedAds& Clicked(AdFormat format);
  ScriptedAds& RevenuePaid() { return RevenuePaid(LastShown()); }
  ScriptedAds& RevenuePaid(AdFormat format);
  ScriptedAds& Reward(AdReward reward = {});
  ScriptedAds& Hidden() { return Hidden(LastShown()); }
  ScriptedAds& Hidden(AdFormat format);
  ScriptedAds& DisplayFailed(AdErrorCode code = AdErrorCode::DisplayFailed) { return DisplayFailed(LastShown(), code); }
  ScriptedAds& DisplayFailed(AdFormat format, AdErrorCode code = AdErrorCode::DisplayFailed);
  // The next show of any format reports "display failed" inside the show call itself.
  ScriptedAds& FailNextShowAtOnce();

 private:
  friend class AdsSdk;
  AdFormat LastShown() const;
  AdInfo Current(AdFormat format) const;
  AdsSdk& sdk_;
  bool failNextShow_ = false;
};

class AdsSdk {
 public:
  // The current engine's SDK (one per engine; made on first use).
  static AdsSdk& Get();
  // The current engine's SDK when one was made, else none (for unsubscribing on teardown).
  static AdsSdk* Find();

  AdsSdk();
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;

  // ---- set-up ----
  void SetSdkKey(const std::string& key);
  bool hasSdkKey() const { return !key_.empty(); }
  // Raises `initialized` on a later frame; without a key it logs an error and never starts.
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  AdEvent<> initialized;
  void SetHasUserConsent(bool consent) { consent_ = consent; }
  std::optional<bool> hasUserConsent() const { return consent_; }

  // ---- ads (every format) ----
  void Load(AdFormat format, const std::string& unit);
  bool IsReady(AdFormat format, const std::string& unit) const;
  // Interstitial, rewarded and app-open. Every show is answered by hidden or display failed.
  void Show(AdFormat format, const std::string& unit, const std::string& placement = "");
  AdFormatEvents& events(AdFormat format) { return events_[Index(format)]; }
  // Removes every handler added with this owner, from every event.
  void RemoveHandlers(const void* owner);

  // ---- banners ----
  void CreateBanner(const std::string& unit, BannerPosition position);
  void SetBannerBackgroundColor(const std::string& unit, glm::vec4 color);
  void ShowBanner(const std::string& unit);
  void HideBanner(const std::string& unit);
  void DestroyBanner(const std::string& unit);
  bool IsBannerCreated(const std::string& unit) const;
  bool IsBannerShowing(const std::string& unit) const;  // asked to show (shows once it has an ad)

  // ---- behaviour ----
  // The simulated network with a profile of the settings file; an unknown name logs an
  // error and keeps the current profile.
  bool SetProfile(const std::string& name);
  void SetProfile(AdsProfile profile);
  const AdsProfile& profile() const { return profile_; }
  std::vector<std::string> profileNames() const;
  // Switches to scripted mode (dropping what the network had still to deliver).
  ScriptedAds& Script();
  bool scripted() const { return scripted_; }
  // A full-screen ad is on screen.
  bool showingFullScreen() const { return fullScreen_.has_value(); }

  // ---- record (both modes) ----
  struct Request {
    AdFormat format;
    std::string unit;
    double time;          // scaled game seconds
    double unscaledTime;  // real seconds
    int64_t frame;
    bool personalised;  // the user's consent had been given when it was made
  };
  const std::vector<Request>& loadRequests() const { return loads_; }
  const std::vector<Request>& showRequests() const { return shows_; }
  int LoadCount(AdFormat format) const;
  int ShowCount(AdFormat format) const;
  size_t pendingDeliveries() const { return deliveries_.size(); }

  // Frame hook: raises the simulated events that are due.
  void Pump();

  static constexpr const char* kSettingsFile = "settings/ads.json";

 private:
  friend class ScriptedAds;
  struct Slot {
    bool loading = false;
    bool ready = false;
    uint64_t loadTicket = 0;  // a newer load or a destroy makes older answers stale
    AdInfo ad;
  };
  struct Banner {
    bool created = false;
    bool showing = false;
    bool paidThisLoad = false;
    glm::vec4 color{1.f};
    BannerPosition position = BannerPosition::BottomCenter;
  };

  static int Index(AdFormat format) { return static_cast<int>(format); }
  Slot& SlotOf(AdFormat format, const std::string& unit) { return slots_[{Index(format), unit}]; }
  const Slot* FindSlot(AdFormat format, const std::string& unit) const;
  void After(double seconds, std::function<void()> fire);
  void Record(std::vector<Request>& list, AdFormat format, const std::string& unit);
  AdInfo NewAd(AdFormat format, const std::string& unit, double revenue, std::string network) const;

  // Raising events; each keeps the slot state in step with what it reports.
  void RaiseLoaded(AdFormat format, const std::string& unit, AdInfo ad);
  void RaiseLoadFailed(AdFormat format, const std::string& unit, AdErrorCode code);
  void RaiseDisplayed(const AdInfo& ad);
  void RaiseClicked(const AdInfo& ad);
  void RaiseRevenue(const AdInfo& ad);
  void RaiseReward(const AdInfo& ad, const AdReward& reward);
  void RaiseHidden(const AdInfo& ad);
  void RaiseDisplayFailed(const AdInfo& ad, AdErrorCode code);
  void RaiseInitialized();

  // The simulated network's answers.
  void SimulateLoad(AdFormat format, const std::string& unit, uint64_t ticket);
  void SimulateShow(AdInfo ad);
  void SimulateBannerImpression(const std::string& unit);

  std::string key_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::optional<bool> consent_;

  std::array<AdFormatEvents, kAdFormatCount> events_;
  std::map<std::pair<int, std::string>, Slot> slots_;
  std::map<std::string, Banner> banners_;
  std::optional<AdInfo> fullScreen_;
  std::array<std::string, kAdFormatCount> lastUnit_;
  std::optional<AdFormat> lastShown_;

  AdsSimulation simulation_;
  AdsProfile profile_;
  bool scripted_ = false;
  ScriptedAds script_{*this};
  engine::Random random_;

  Deliveries deliveries_{"ads SDK delivery"};
  uint64_t nextTicket_ = 0;

  std::vector<Request> loads_;
  std::vector<Request> shows_;
};

}  // namespace sdk
