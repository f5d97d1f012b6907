/*
 * Runs the ad SDK's state and raises its events, either from a simulated network or by hand from a
 * test. Load and Show record the request, update the unit's slot and, in simulated mode, queue the
 * outcome in deliveries_; the engine module pumps that queue at frame start, and the Raise methods
 * then update state and call the listeners. In scripted mode the requests queue nothing, and
 * ScriptedAds calls the same Raise methods directly, so listeners see the same state changes
 * either way.
 */
#include "platform/sdk/ads/ads_sdk.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace sdk {

namespace {

struct AdsSdkModule : engine::EngineModule {
  AdsSdk sdk;
  void OnFrameStart() override { sdk.Pump(); }
};

constexpr size_t kKeyLength = 86;

// Checks the length and alphabet only. SetSdkKey stores a key that fails this as well, after a
// warning that leaves the key itself out.
bool WellFormedKey(const std::string& key) {
  return key.size() == kKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
         });
}

// Banners are kept apart because they don't occupy the screen: they never set fullScreen_ and can
// be up beside a full-screen ad.
bool FullScreen(AdFormat format) { return format != AdFormat::Banner; }

}  // namespace

const char* AdFormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::AppOpen:
      return "APP_OPEN";
  }
  // Reached only by a value cast from outside the enum. The switch has no default, so a compiler
  // can point out a format added later without a label.
  return "INTER";
}

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::AppOpen:
      return "app-open";
  }
  return "interstitial";
}

AdError MakeAdError(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::NoFill:
      return {code, "No fill"};
    case AdErrorCode::NetworkError:
      return {code, "Network error"};
    case AdErrorCode::NotInitialized:
      return {code, "SDK not initialised"};
    case AdErrorCode::InvalidAdUnit:
      return {code, "Invalid ad unit"};
    case AdErrorCode::NotReady:
      return {code, "Ad not ready"};
    case AdErrorCode::AlreadyShowing:
      return {code, "Another ad is showing"};
    case AdErrorCode::DisplayFailed:
      return {code, "Ad failed to display"};
  }
  return {code, "Unknown error"};
}

// ---- the SDK ----

AdsSdk& AdsSdk::Get() { return engine::Engine::Current().Module<AdsSdkModule>().sdk; }

// Looks the module up without creating it, so unsubscribing during teardown doesn't build an SDK,
// load its settings and draw a seed.
AdsSdk* AdsSdk::Find() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  auto* module = engine::Engine::Current().FindModule<AdsSdkModule>();
  return module ? &module->sdk : nullptr;
}

// Members initialise in the order the class declares them, so simulation_ must stay declared
// before profile_, which is picked from it. The seed takes one draw from the shared source, so the
// moment the SDK is first made affects that source's later draws.
AdsSdk::AdsSdk()
    : simulation_(LoadAdsSimulation(kSettingsFile)),
      profile_(ChosenProfile(simulation_)),
      random_(engine::Random::Shared().NextU64()) {}

void AdsSdk::SetSdkKey(const std::string& key) {
  key_ = key;
  if (!key.empty() && !WellFormedKey(key))
    engine::Debug::LogWarning("Ads SDK: the SDK key is not in the expected form (86 letters, digits, '-' or '_')");
}

void AdsSdk::InitializeSdk() {
  if (key_.empty()) {
    engine::Debug::LogError("Ads SDK: no SDK key is set; the SDK will not start");
    return;
  }
  // Repeated calls during start-up share one pending event. A call made after start-up is complete
  // queues `initialized` again, so a late caller still gets its answer.
  if (initializing_) return;
  if (!initialized_) {
    initializing_ = true;
    engine::Debug::Log("Ads SDK: initialising");
  }
  if (!scripted_) After(profile_.initSeconds, [this] { RaiseInitialized(); });
}

// The flags change before the listeners run, so a handler can call Load straight away and not be
// refused as uninitialised.
void AdsSdk::RaiseInitialized() {
  if (!initialized_) engine::Debug::Log("Ads SDK: initialised");
  initialized_ = true;
  initializing_ = false;
  initialized.Invoke();
}

void AdsSdk::RemoveHandlers(const void* owner) {
  initialized.RemoveOwner(owner);
  for (auto& e : events_) e.RemoveOwner(owner);
}

// Unlike SlotOf, this never creates a slot, which lets const queries and late answers look without
// leaving an entry behind.
const AdsSdk::Slot* AdsSdk::FindSlot(AdFormat format, const std::string& unit) const {
  auto it = slots_.find({Index(format), unit});
  return it == slots_.end() ? nullptr : &it->second;
}

// Runs before a request is checked, so refused loads and shows count too. Consent that was never
// set is recorded as not given. The unit is remembered as the one scripted events of this format
// will use.
void AdsSdk::Record(std::vector<Request>& list, AdFormat format, const std::string& unit) {
  auto& engine = engine::Engine::Current();
  list.push_back({format, unit, engine.time(), engine.unscaledTime(), engine.frameCount(), consent_.value_or(false)});
  lastUnit_[Index(format)] = unit;
}

int AdsSdk::LoadCount(AdFormat format) const {
  return static_cast<int>(
      std::count_if(loads_.begin(), loads_.end(), [format](const Request& r) { return r.format == format; }));
}

int AdsSdk::ShowCount(AdFormat format) const {
  return static_cast<int>(
      std::count_if(shows_.begin(), shows_.end(), [format](const Request& r) { return r.format == format; }));
}

AdInfo AdsSdk::NewAd(AdFormat format, const std::string& unit, double revenue, std::string network) const {
  AdInfo ad;
  ad.adUnitIdentifier = unit;
  ad.format = format;
  ad.formatLabel = AdFormatLabel(format);
  ad.networkName = std::move(network);
  ad.revenue = revenue;
  return ad;
}

void AdsSdk::After(double seconds, std::function<void()> fire) { deliveries_.After(seconds, std::move(fire)); }

void AdsSdk::Pump() { deliveries_.Pump(); }

// ---- loading ----

void AdsSdk::Load(AdFormat format, const std::string& unit) {
  Record(loads_, format, unit);
  if (unit.empty()) {
    engine::Debug::LogError(std::string("Ads SDK: a ") + AdFormatName(format) +
                            " load was asked without an ad unit id");
    // Failures known at once are still queued, so a load's listeners don't run inside the caller's
    // Load. Scripted mode leaves the answer to the test.
    if (!scripted_) After(0, [this, format] { RaiseLoadFailed(format, "", AdErrorCode::InvalidAdUnit); });
    return;
  }
  Slot& slot = SlotOf(format, unit);
  // Comes before the initialisation check, so a scripted test can load ads without raising
  // Initialized first.
  if (scripted_) {
    slot.loading = true;
    return;
  }
  if (!initialized_) {
    After(0, [this, format, unit] { RaiseLoadFailed(format, unit, AdErrorCode::NotInitialized); });
    return;
  }
  // The extra call gets no event of its own: the load in progress will answer, or the ad is
  // already there.
  if (slot.loading || slot.ready) return;  // one ad per unit at a time
  slot.loading = true;
  slot.loadTicket = ++nextTicket_;
  SimulateLoad(format, unit, slot.loadTicket);
}

bool AdsSdk::IsReady(AdFormat format, const std::string& unit) const {
  const Slot* slot = FindSlot(format, unit);
  return slot && slot->ready;
}

// Everything random is drawn when the load is asked for, so results follow the order of the calls,
// not of the deliveries. Revenue and network are drawn even for a load that won't fill, which
// keeps later draws in step whichever way that one went.
void AdsSdk::SimulateLoad(AdFormat format, const std::string& unit, uint64_t ticket) {
  const double delay = DrawBetween(random_, profile_.loadSecondsMin, profile_.loadSecondsMax);
  const bool filled = DrawChance(random_, profile_.fillRate);
  const double revenue = DrawBetween(random_, profile_.revenueMin, profile_.revenueMax);
  std::string network =
      profile_.networks.empty()
          ? std::string("Simulated Network")
          : profile_.networks[static_cast<size_t>(random_.Range(0, static_cast<int>(profile_.networks.size())))];
  AdInfo ad = NewAd(format, unit, revenue, std::move(network));
  // The captures are copies because the delivery outlives this call.
  After(delay, [this, format, unit, ticket, filled, ad] {
    const Slot* slot = FindSlot(format, unit);
    // Suppose a banner loads with ticket 3, is destroyed, and loads again with ticket 4. The first
    // answer finds ticket 4 in the slot and is dropped, so it can't complete the newer load.
    if (!slot || slot->loadTicket != ticket || !slot->loading) return;  // stale answer
    if (filled)
      RaiseLoaded(format, unit, ad);
    else
      RaiseLoadFailed(format, unit, AdErrorCode::NoFill);
  });
}

void AdsSdk::RaiseLoaded(AdFormat format, const std::string& unit, AdInfo ad) {
  Slot& slot = SlotOf(format, unit);
  // The slot is up to date before the event, so a handler may show the ad at once. Don't use this
  // reference after Invoke: a handler may destroy the banner and with it the slot.
  slot.loading = false;
  slot.ready = true;
  slot.ad = ad;
  if (format == AdFormat::Banner) banners_[unit].paidThisLoad = false;
  events(format).loaded.Invoke(unit, ad);
  // Covers a banner asked to show before it had an ad. If the handler has just called ShowBanner
  // itself, paidThisLoad stops a second impression.
  if (format == AdFormat::Banner && IsBannerShowing(unit)) SimulateBannerImpression(unit);
}

void AdsSdk::RaiseLoadFailed(AdFormat format, const std::string& unit, AdErrorCode code) {
  // A load without a unit id has no slot to reset, and SlotOf would create one under the empty id.
  // The event still goes out.
  if (!unit.empty()) {
    Slot& slot = SlotOf(format, unit);
    slot.loading = false;
    slot.ready = false;
  }
  events(format).loadFailed.Invoke(unit, MakeAdError(code));
}

// ---- showing ----

void AdsSdk::Show(AdFormat format, const std::string& unit, const std::string& placement) {
  if (!FullScreen(format)) {
    ShowBanner(unit);
    return;
  }
  Record(shows_, format, unit);
  lastShown_ = format;
  Slot& slot = SlotOf(format, unit);
  // Read before the slot is cleared, since the branches below need to know whether there was an
  // ad. A show without one gets a blank ad, so the failure event can still name its unit and
  // placement.
  const bool wasReady = slot.ready;
  AdInfo ad = wasReady ? slot.ad : NewAd(format, unit, 0, "");
  ad.placement = placement;
  slot.ready = false;  // a shown ad is used up

  // Checked before the mode, and raised inside the call. The flag is cleared first so that a
  // handler that shows again from the failure event doesn't fail a second time.
  if (script_.failNextShow_) {
    script_.failNextShow_ = false;
    RaiseDisplayFailed(ad, wasReady ? AdErrorCode::DisplayFailed : AdErrorCode::NotReady);
    return;
  }
  if (scripted_) {
    // The ad goes on screen without an event; the test raises Displayed, Hidden or DisplayFailed.
    // A show with nothing loaded leaves the screen as it was.
    if (wasReady) fullScreen_ = ad;
    return;
  }
  if (!wasReady) {
    After(0, [this, ad] { RaiseDisplayFailed(ad, AdErrorCode::NotReady); });
    return;
  }
  if (fullScreen_) {
    After(0, [this, ad] { RaiseDisplayFailed(ad, AdErrorCode::AlreadyShowing); });
    return;
  }
  // Set before the display delay starts, so a second show made during that delay is already
  // refused as AlreadyShowing.
  fullScreen_ = ad;
  SimulateShow(ad);
}

// Queues the whole life of the ad up front. With displaySeconds 0.2, a watch of 10 and
// rewardToCloseSeconds 0.5, a rewarded ad is displayed at 0.2 seconds, rewards at 10.2 and hides
// at 10.7. A display failure queues nothing else, so it brings no revenue.
void AdsSdk::SimulateShow(AdInfo ad) {
  const double open = profile_.displaySeconds;
  if (DrawChance(random_, profile_.displayFailRate)) {
    After(open, [this, ad] { RaiseDisplayFailed(ad, AdErrorCode::DisplayFailed); });
    return;
  }
  After(open, [this, ad] { RaiseDisplayed(ad); });
  After(open, [this, ad] { RaiseRevenue(ad); });
  const double watch = DrawBetween(random_, profile_.watchSecondsMin, profile_.watchSecondsMax);
  if (ad.format != AdFormat::Rewarded) {
    After(open + watch, [this, ad] { RaiseHidden(ad); });
    return;
  }
  if (DrawChance(random_, profile_.completeRate)) {
    After(open + watch, [this, ad] { RaiseReward(ad, AdReward{}); });
    After(open + watch + profile_.rewardToCloseSeconds, [this, ad] { RaiseHidden(ad); });
  } else {
    // A viewer who gives up leaves 20 to 80 percent of the way through and gets no reward event:
    // with a watch of 10 and a draw of 0.5, the ad hides 5 seconds after it was displayed.
    const double leftAfter = watch * DrawBetween(random_, 0.2, 0.8);
    After(open + leftAfter, [this, ad] { RaiseHidden(ad); });
  }
}

void AdsSdk::RaiseDisplayed(const AdInfo& ad) { events(ad.format).displayed.Invoke(ad.adUnitIdentifier, ad); }
void AdsSdk::RaiseClicked(const AdInfo& ad) { events(ad.format).clicked.Invoke(ad.adUnitIdentifier, ad); }
void AdsSdk::RaiseRevenue(const AdInfo& ad) { events(ad.format).revenuePaid.Invoke(ad.adUnitIdentifier, ad); }

void AdsSdk::RaiseReward(const AdInfo& ad, const AdReward& reward) {
  events(AdFormat::Rewarded).rewardReceived.Invoke(ad.adUnitIdentifier, reward, ad);
}

void AdsSdk::RaiseHidden(const AdInfo& ad) {
  // The screen is freed before the listeners run, so a hidden handler can show the next ad without
  // being refused.
  if (fullScreen_ && fullScreen_->format == ad.format) fullScreen_.reset();
  events(ad.format).hidden.Invoke(ad.adUnitIdentifier, ad);
}

void AdsSdk::RaiseDisplayFailed(const AdInfo& ad, AdErrorCode code) {
  // An ad refused as AlreadyShowing was never on screen. Without this exception, refusing a second
  // interstitial would clear the first one while it is still playing.
  if (code != AdErrorCode::AlreadyShowing && fullScreen_ && fullScreen_->format == ad.format) fullScreen_.reset();
  events(ad.format).displayFailed.Invoke(ad.adUnitIdentifier, MakeAdError(code), ad);
}

// ---- banners ----

void AdsSdk::CreateBanner(const std::string& unit, BannerPosition position) {
  // Creating the same unit again only moves it; its colour and showing state stay.
  Banner& banner = banners_[unit];
  banner.created = true;
  banner.position = position;
}

// May come before CreateBanner: the entry made here keeps the colour but doesn't count as created.
void AdsSdk::SetBannerBackgroundColor(const std::string& unit, glm::vec4 color) { banners_[unit].color = color; }

void AdsSdk::ShowBanner(const std::string& unit) {
  Banner& banner = banners_[unit];
  // The wish to show is kept even with no ad loaded, and RaiseLoaded acts on it when one arrives.
  banner.showing = true;
  if (IsReady(AdFormat::Banner, unit)) SimulateBannerImpression(unit);
}

void AdsSdk::HideBanner(const std::string& unit) {
  // Uses find so that hiding an unknown unit doesn't add an entry. The loaded ad stays in its
  // slot, and no hidden event is raised.
  auto it = banners_.find(unit);
  if (it != banners_.end()) it->second.showing = false;
}

// Removing the slot makes a load still in progress stale, and removing the banner makes a queued
// impression find nothing showing.
void AdsSdk::DestroyBanner(const std::string& unit) {
  banners_.erase(unit);
  slots_.erase({Index(AdFormat::Banner), unit});
}

bool AdsSdk::IsBannerCreated(const std::string& unit) const {
  auto it = banners_.find(unit);
  return it != banners_.end() && it->second.created;
}

bool AdsSdk::IsBannerShowing(const std::string& unit) const {
  auto it = banners_.find(unit);
  return it != banners_.end() && it->second.showing;
}

void AdsSdk::SimulateBannerImpression(const std::string& unit) {
  Banner& banner = banners_[unit];
  if (scripted_ || banner.paidThisLoad) return;
  // Set when the impression is queued, not when it is delivered, so hiding and showing again
  // within the delay doesn't queue a second one for the same load.
  banner.paidThisLoad = true;
  const AdInfo ad = SlotOf(AdFormat::Banner, unit).ad;
  After(profile_.displaySeconds, [this, ad] {
    // The banner may have been hidden or destroyed during the delay, so its state is looked up
    // again here.
    if (!IsBannerShowing(ad.adUnitIdentifier)) return;
    RaiseDisplayed(ad);
    RaiseRevenue(ad);
  });
}

// ---- behaviour ----

bool AdsSdk::SetProfile(const std::string& name) {
  auto it = simulation_.profiles.find(name);
  if (it == simulation_.profiles.end()) {
    std::string names;
    for (const auto& n : profileNames()) names += (names.empty() ? "" : ", ") + n;
    engine::Debug::LogError("Ads SDK: no network profile named '" + name + "' (known: " + names + "); keeping '" +
                            profile_.name + "'");
    return false;
  }
  SetProfile(it->second);
  return true;
}

// Also leaves scripted mode. Events already queued keep the times and outcomes drawn under the
// previous profile; only later requests use the new one.
void AdsSdk::SetProfile(AdsProfile profile) {
  profile_ = std::move(profile);
  scripted_ = false;
}

std::vector<std::string> AdsSdk::profileNames() const {
  std::vector<std::string> out;
  for (const auto& [name, p] : simulation_.profiles) out.push_back(name);
  return out;
}

ScriptedAds& AdsSdk::Script() {
  // Only the switch into scripted mode clears the queue, so a test can call Script() before each
  // event. Slots and banners keep their state.
  if (!scripted_) {
    scripted_ = true;
    deliveries_.Clear();
  }
  return script_;
}

// ---- scripted events ----

AdFormat ScriptedAds::LastShown() const { return sdk_.lastShown_.value_or(AdFormat::Interstitial); }

// The ad on screen when it is of this format, else the unit's loaded ad, else a blank one.
AdInfo ScriptedAds::Current(AdFormat format) const {
  // Returns a copy, which stays valid when RaiseHidden then clears fullScreen_.
  if (sdk_.fullScreen_ && sdk_.fullScreen_->format == format) return *sdk_.fullScreen_;
  const std::string& unit = sdk_.lastUnit_[AdsSdk::Index(format)];
  if (const auto* slot = sdk_.FindSlot(format, unit); slot && slot->ready) return slot->ad;
  return sdk_.NewAd(format, unit, 0, "Scripted Network");
}

ScriptedAds& ScriptedAds::Initialized() {
  sdk_.RaiseInitialized();
  return *this;
}

ScriptedAds& ScriptedAds::Loaded(AdFormat format, double revenue, std::string network) {
  // Copied because a loaded handler may ask for another unit, which rewrites lastUnit_ while the
  // event is still being raised. A format with no earlier load or show has an empty unit here.
  const std::string unit = sdk_.lastUnit_[AdsSdk::Index(format)];
  sdk_.RaiseLoaded(format, unit, sdk_.NewAd(format, unit, revenue, std::move(network)));
  return *this;
}

ScriptedAds& ScriptedAds::LoadFailed(AdFormat format, AdErrorCode code) {
  sdk_.RaiseLoadFailed(format, sdk_.lastUnit_[AdsSdk::Index(format)], code);
  return *this;
}

ScriptedAds& ScriptedAds::Displayed(AdFormat format) {
  sdk_.RaiseDisplayed(Current(format));
  return *this;
}

ScriptedAds& ScriptedAds::Clicked(AdFormat format) {
  sdk_.RaiseClicked(Current(format));
  return *this;
}

ScriptedAds& ScriptedAds::RevenuePaid(AdFormat format) {
  sdk_.RaiseRevenue(Current(format));
  return *this;
}

ScriptedAds& ScriptedAds::Reward(AdReward reward) {
  // Uses the rewarded format whatever was shown last. The ad stays on screen until Hidden is
  // raised.
  sdk_.RaiseReward(Current(AdFormat::Rewarded), reward);
  return *this;
}

ScriptedAds& ScriptedAds::Hidden(AdFormat format) {
  sdk_.RaiseHidden(Current(format));
  return *this;
}

ScriptedAds& ScriptedAds::DisplayFailed(AdFormat format, AdErrorCode code) {
  sdk_.RaiseDisplayFailed(Current(format), code);
  return *this;
}

ScriptedAds& ScriptedAds::FailNextShowAtOnce() {
  // Stays set until a full-screen Show uses it up. Showing a banner returns before that check and
  // leaves it set.
  failNextShow_ = true;
  return *this;
}

}  // namespace sdk
