/*
 * Simulates an ad network: requests are recorded, their outcomes are drawn from the profile, and
 * the answers wait in deliveries_ until Pump raises them at frame start. In scripted mode the
 * requests queue no answers, and ScriptedMobileAds raises the events directly. The SDK holds ads
 * by weak_ptr, so the caller's shared_ptr keeps an ad alive, and the delayed events of a released
 * ad are skipped. Random draws are made when a request comes in, not when its answer is due.
 * Initialize has to finish before a simulated load can be filled.
 */
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/app/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/screen.h"
#include "platform/sdk/ads/ads_sdk.h"

namespace sdk {

namespace {

struct MobileAdsModule : engine::EngineModule {
  MobileAdsSdk sdk;
  void OnFrameStart() override { sdk.Pump(); }
};

constexpr int kNoFill = 3;
constexpr int kInternalError = 0;

// Pixels per dp; a density the device does not report counts as the baseline (1).
float PixelsPerDp() {
  const float dpi = engine::Screen::dpi();
  // 320 dpi gives 2 and 480 dpi gives 3; NaN, infinite, zero and negative readings take the
  // fallback.
  return std::isfinite(dpi) && dpi > 0 ? dpi / 160.f : 1.f;
}

// A weak entry stays in its list after the ad is released, so the lists are pruned before each
// insertion to keep them from growing.
template <class T>
void Prune(std::vector<std::weak_ptr<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const std::weak_ptr<T>& w) { return w.expired(); }),
             list.end());
}

}  // namespace

bool AdRequest::personalised() const {
  auto it = extras.find("npa");
  // Only the exact value "1" opts out; a missing key or another value such as "true" counts as
  // personalised.
  return it == extras.end() || it->second != "1";
}

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

MobileAdsSdk& MobileAdsSdk::Get() { return engine::Engine::Current().Module<MobileAdsModule>().sdk; }

MobileAdsSdk* MobileAdsSdk::Find() {
  // Checked first because this may be called with no current engine; unlike Get, it answers with
  // null.
  if (!engine::Engine::HasCurrent()) return nullptr;
  auto* module = engine::Engine::Current().FindModule<MobileAdsModule>();
  return module ? &module->sdk : nullptr;
}

// Members are initialised in the order of their declaration, so simulation_ has to stay declared
// before profile_, which is chosen from it.
MobileAdsSdk::MobileAdsSdk()
    : simulation_(LoadAdsSimulation(AdsSdk::kSettingsFile)),
      profile_(ChosenProfile(simulation_)),
      random_(engine::Random::Shared().NextU64()) {}

// ---- set-up ----

void MobileAdsSdk::Initialize(std::function<void()> onInitialized) {
  if (onInitialized) onInitialized_.push_back(std::move(onInitialized));
  // A call made while a start is under way only adds its callback, and one delivery serves them
  // all. A call after the start has finished begins another round, so its callback still comes
  // later and not at once.
  if (initializing_) return;
  initializing_ = true;
  if (!scripted_) deliveries_.After(profile_.initSeconds, [this] { FinishInitializing(); });
}

void MobileAdsSdk::FinishInitializing() {
  initialized_ = true;
  initializing_ = false;
  // Moved out before any of them runs, so a callback that calls Initialize again adds to the
  // emptied member and not to the list being walked. initializing_ is already false, so such a
  // call starts a new round.
  auto callbacks = std::move(onInitialized_);
  onInitialized_.clear();
  for (auto& fn : callbacks) engine::Engine::Current().Guarded("mobile-ads SDK listener", fn);
}

void MobileAdsSdk::Pump() {
  // Changes of the app's state are reported ahead of the ad events due in the same frame.
  WatchAppState();
  deliveries_.Pump();
}

// The app is in the foreground while it has focus and is not paused; each change is
// reported once, at the start of the next frame.
void MobileAdsSdk::WatchAppState() {
  const auto& app = engine::Application::Get();
  // Sampled once per pump, so focus lost and regained between two frames raises nothing.
  const bool foreground = app.focused && !app.paused;
  // The first pump only stores a baseline, so the state the app starts in raises no event.
  if (!foreground_) {
    foreground_ = foreground;
    return;
  }
  if (*foreground_ == foreground) return;
  foreground_ = foreground;
  appStateChanged.Invoke(foreground ? AppState::Foreground : AppState::Background);
}

void MobileAdsSdk::Record(AdFormat format, const std::string& unit, const AdRequest& request) {
  loads_.push_back({format, unit, engine::Engine::Current().time(), request.personalised(), request.extras});
}

int MobileAdsSdk::LoadCount(AdFormat format) const {
  return static_cast<int>(
      std::count_if(loads_.begin(), loads_.end(), [format](const Request& r) { return r.format == format; }));
}

int64_t MobileAdsSdk::DrawMicros() {
  // The profile gives revenue in whole currency units: a draw of 0.0025 becomes 2500 micros.
  // Rounding to the nearest keeps floating-point error from losing a micro.
  return static_cast<int64_t>(std::llround(DrawBetween(random_, profile_.revenueMin, profile_.revenueMax) * 1e6));
}

// ---- banners ----

int MobileAdsSdk::FullWidthDp() const {
  // A screen 1080 pixels wide at 480 dpi is 360 dp. The clamp keeps the value in range for the
  // cast, which drops the fraction.
  return static_cast<int>(std::clamp(engine::Screen::width() / PixelsPerDp(), 0.f, 100000.f));
}

// About a sixth of the width high, from 50 to 90 dp.
AdSize MobileAdsSdk::AnchoredAdaptiveSize(int widthDp) const {
  // Integer division: 360 dp gives 60, 280 dp gives 46 and is raised to 50, and 600 dp gives 100
  // and is cut to 90.
  return {widthDp, std::clamp(widthDp / 6, 50, 90)};
}

std::shared_ptr<BannerView> MobileAdsSdk::CreateBannerView(const std::string& unit, AdSize size,
                                                           AdPosition position) {
  auto view = std::make_shared<BannerView>();
  // A raw pointer that is not cleared later, so a view must not load or be shown once the SDK is
  // destroyed.
  view->sdk_ = this;
  view->unit_ = unit;
  view->size_ = size;
  view->position_ = position;
  Prune(banners_);
  banners_.push_back(view);
  return view;
}

std::shared_ptr<BannerView> MobileAdsSdk::CreateBannerView(const std::string& unit, AdSize size, int xDp, int yDp) {
  auto view = CreateBannerView(unit, size, AdPosition::Custom);
  view->x_ = xDp;
  view->y_ = yDp;
  return view;
}

int MobileAdsSdk::liveBannerViews() const {
  return static_cast<int>(std::count_if(banners_.begin(), banners_.end(), [](const std::weak_ptr<BannerView>& w) {
    auto view = w.lock();
    // The list can hold both kinds of dead entry: pruning happens on creation and removes expired
    // views, but not destroyed ones the game still holds.
    return view && !view->destroyed();
  }));
}

// Finds the owning shared_ptr by address, which the callers need to make the weak_ptr for a
// delivery. The result is null for a view that CreateBannerView did not make.
std::shared_ptr<BannerView> MobileAdsSdk::Find(const BannerView& view) const {
  for (const auto& w : banners_)
    if (auto v = w.lock(); v.get() == &view) return v;
  return nullptr;
}

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_ || !sdk_) return;
  sdk_->LoadBanner(*this, request);
}

void MobileAdsSdk::LoadBanner(BannerView& view, const AdRequest& request) {
  Record(AdFormat::Banner, view.unit_, request);
  view.loading_ = true;
  // A new ticket makes an answer still queued for an earlier load stale: after loads with tickets
  // 1 and 2, AnswerBanner ignores the answer to 1.
  view.loadTicket_ = ++nextTicket_;
  if (scripted_) return;
  auto shared = Find(view);
  const uint64_t ticket = view.loadTicket_;
  // Before initialisation has finished, a load is recorded but cannot fill. The chance is then not
  // drawn at all, which shifts the random sequence for the draws that follow.
  const bool filled = initialized_ && DrawChance(random_, profile_.fillRate);
  const int64_t micros = DrawMicros();
  std::weak_ptr<BannerView> weak = shared;
  deliveries_.After(DrawBetween(random_, profile_.loadSecondsMin, profile_.loadSecondsMax),
                    [this, weak, ticket, filled, micros] {
                      if (auto v = weak.lock()) AnswerBanner(v, ticket, filled, micros);
                    });
}

void MobileAdsSdk::AnswerBanner(const std::shared_ptr<BannerView>& view, uint64_t ticket, bool filled,
                                int64_t micros) {
  // Stale means that the view was destroyed, a newer load replaced the ticket, or no load is
  // pending any more.
  if (view->destroyed_ || view->loadTicket_ != ticket || !view->loading_) return;  // stale
  view->loading_ = false;
  if (!filled) {
    // A failed reload also takes back the loaded state of the banner before it, so a later Show
    // starts no impression.
    view->loaded_ = false;
    view->OnBannerAdLoadFailed.Invoke(MobileAdError{kNoFill, "No fill"});
    return;
  }
  view->loaded_ = true;
  // Cleared on each successful load, which lets a reloaded banner earn again.
  view->paidThisLoad_ = false;
  view->revenueMicros_ = micros;
  view->response_ = "simulated banner " + std::to_string(ticket);
  view->OnBannerAdLoaded.Invoke();
  // Tested after the listeners, which may have hidden or destroyed the view. Views start out
  // visible, so a load can earn without a call to Show; for a hidden view, Show starts the
  // impression later.
  if (view->visible()) BannerImpression(view);
}

// A loaded banner on screen earns once per load.
void MobileAdsSdk::BannerImpression(const std::shared_ptr<BannerView>& view) {
  if (scripted_ || view->paidThisLoad_ || !view->loaded_) return;
  // Set when the impression is queued, not when it is raised, so repeated Show calls queue just
  // one. A view that is hidden when the delivery falls due earns nothing for this load.
  view->paidThisLoad_ = true;
  std::weak_ptr<BannerView> weak = view;
  deliveries_.After(profile_.displaySeconds, [weak] {
    auto v = weak.lock();
    if (!v || !v->visible()) return;
    v->OnAdImpressionRecorded.Invoke();
    v->OnAdPaid.Invoke(AdValue{v->revenueMicros_, "USD"});
  });
}

void BannerView::Show() {
  if (destroyed_) return;
  visible_ = true;
  if (sdk_)
    if (auto self = sdk_->Find(*this)) sdk_->BannerImpression(self);
}

void BannerView::Hide() { visible_ = false; }

void BannerView::Destroy() {
  // Final, as no method sets it back: later calls to LoadAd and Show return at once, and queued
  // answers find the view destroyed.
  destroyed_ = true;
  visible_ = false;
  loading_ = false;
}

float BannerView::GetHeightInPixels() const { return static_cast<float>(size_.height) * PixelsPerDp(); }
float BannerView::GetWidthInPixels() const { return static_cast<float>(size_.width) * PixelsPerDp(); }

// ---- app-open ----

void MobileAdsSdk::LoadAppOpenAd(const std::string& unit, const AdRequest& request, AppOpenLoadCallback callback) {
  Record(AdFormat::AppOpen, unit, request);
  PendingAppOpen pending{unit, std::move(callback)};
  if (scripted_) {
    pendingAppOpen_.push_back(std::move(pending));
    return;
  }
  // An empty unit, or a load before initialisation has finished, ends as no fill, still answered
  // after the drawn delay.
  const bool filled = initialized_ && !unit.empty() && DrawChance(random_, profile_.fillRate);
  const int64_t micros = DrawMicros();
  deliveries_.After(DrawBetween(random_, profile_.loadSecondsMin, profile_.loadSecondsMax),
                    [this, pending = std::move(pending), filled, micros]() mutable {
                      AnswerAppOpen(std::move(pending), filled, micros);
                    });
}

void MobileAdsSdk::AnswerAppOpen(PendingAppOpen pending, bool filled, int64_t micros) {
  // Without a callback nobody would own the new ad, so none is made.
  if (!pending.callback) return;
  if (!filled) {
    pending.callback(nullptr, MobileAdError{kNoFill, "No fill"});
    return;
  }
  auto ad = std::make_shared<AppOpenAd>();
  ad->sdk_ = this;
  ad->unit_ = pending.unit;
  ad->revenueMicros_ = micros;
  ad->response_ = "simulated app open " + std::to_string(++nextTicket_);
  Prune(appOpenAds_);
  // A weak entry only: unless the callback stores the ad, it is destroyed when this method
  // returns.
  appOpenAds_.push_back(ad);
  pending.callback(ad, std::nullopt);
}

std::shared_ptr<AppOpenAd> MobileAdsSdk::Find(const AppOpenAd& ad) const {
  for (const auto& w : appOpenAds_)
    if (auto a = w.lock(); a.get() == &ad) return a;
  return nullptr;
}

void AppOpenAd::Show() {
  if (sdk_) sdk_->ShowAppOpen(*this);
}

void MobileAdsSdk::ShowAppOpen(AppOpenAd& ad) {
  ++appOpenShows_;
  auto shared = Find(ad);
  lastShown_ = shared;
  // Read before shown_ is set, since CanShowAd would otherwise be false for each show.
  const bool canShow = ad.CanShowAd();
  ad.shown_ = true;
  if (scripted_ || !shared) return;
  std::weak_ptr<AppOpenAd> weak = shared;
  // A second show, or one after Destroy, fails with no added delay, while a drawn display failure
  // comes after displaySeconds. The chance is drawn only for an ad that can be shown.
  if (!canShow || DrawChance(random_, profile_.displayFailRate)) {
    deliveries_.After(canShow ? profile_.displaySeconds : 0, [weak] {
      if (auto a = weak.lock()) a->OnAdFullScreenContentFailed.Invoke(MobileAdError{kInternalError, "The ad failed to show"});
    });
    return;
  }
  const double open = profile_.displaySeconds;
  deliveries_.After(open, [weak] {
    auto a = weak.lock();
    if (!a) return;
    a->OnAdFullScreenContentOpened.Invoke();
    a->OnAdImpressionRecorded.Invoke();
    a->OnAdPaid.Invoke(AdValue{a->revenueMicros_, "USD"});
  });
  // Timed from the opening: with 0.5 s to display and 10 s of watching, the close comes 10.5 s
  // after the call. Releasing the ad in between drops the close as well.
  deliveries_.After(open + DrawBetween(random_, profile_.watchSecondsMin, profile_.watchSecondsMax), [weak] {
    if (auto a = weak.lock()) a->OnAdFullScreenContentClosed.Invoke();
  });
}

// ---- behaviour ----

bool MobileAdsSdk::SetProfile(const std::string& name) {
  auto it = simulation_.profiles.find(name);
  // An unknown name changes nothing, and scripted mode stays on if it was on.
  if (it == simulation_.profiles.end()) {
    engine::Debug::LogError("Mobile-ads SDK: no network profile named '" + name + "'; keeping '" + profile_.name + "'");
    return false;
  }
  profile_ = it->second;
  // Choosing a profile also ends scripted mode, so the simulation answers later calls.
  scripted_ = false;
  return true;
}

ScriptedMobileAds& MobileAdsSdk::Script() {
  // Only the switch into scripted mode empties the queue. A banner load or an initialisation whose
  // delivery is dropped stays pending in its flags, so BannerLoaded and Initialized can still
  // answer it.
  if (!scripted_) {
    scripted_ = true;
    deliveries_.Clear();
  }
  return script_;
}

// ---- scripted answers ----

ScriptedMobileAds& ScriptedMobileAds::Initialized() {
  // Does nothing until Initialize has been called, so a script cannot start an SDK the game has
  // not asked for.
  if (!sdk_.initializing_ && !sdk_.initialized_) return *this;
  sdk_.FinishInitializing();
  return *this;
}

namespace {

// New entries are appended, so walking backwards meets the latest first; the predicate sees only
// objects that are still alive.
template <class T, class Pred>
std::shared_ptr<T> Newest(const std::vector<std::weak_ptr<T>>& list, Pred pred) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (auto v = it->lock(); v && pred(*v)) return v;
  return nullptr;
}

}  // namespace

ScriptedMobileAds& ScriptedMobileAds::BannerLoaded() {
  if (auto v = Newest(sdk_.banners_, [](const BannerView& b) { return b.loading_ && !b.destroyed_; })) {
    v->loading_ = false;
    v->loaded_ = true;
    v->paidThisLoad_ = false;
    v->response_ = "scripted banner";
    // Unlike a simulated answer, this starts no impression; BannerPaid raises it separately.
    v->OnBannerAdLoaded.Invoke();
  }
  return *this;
}

ScriptedMobileAds& ScriptedMobileAds::BannerLoadFailed(std::string message) {
  if (auto v = Newest(sdk_.banners_, [](const BannerView& b) { return b.loading_ && !b.destroyed_; })) {
    v->loading_ = false;
    v->loaded_ = false;
    v->OnBannerAdLoadFailed.Invoke(MobileAdError{kNoFill, std::move(message)});
  }
  return *this;
}

ScriptedMobileAds& ScriptedMobileAds::BannerPaid(int64_t micros, std::string currency) {
  // The view need not be loaded or visible, and it can be paid more than once per load.
  if (auto v = Newest(sdk_.banners_, [](const BannerView& b) { return !b.destroyed_; })) {
    v->OnAdImpressionRecorded.Invoke();
    v->OnAdPaid.Invoke(AdValue{micros, std::move(currency)});
  }
  return *this;
}

ScriptedMobileAds& ScriptedMobileAds::AppOpenLoaded() {
  if (sdk_.pendingAppOpen_.empty()) return *this;
  auto pending = std::move(sdk_.pendingAppOpen_.front());
  // Taken off the list before the callback runs, since the callback may request another ad and
  // append to it.
  sdk_.pendingAppOpen_.erase(sdk_.pendingAppOpen_.begin());
  // The revenue is 0 because a scripted payment brings its own amount through AppOpenPaid.
  sdk_.AnswerAppOpen(std::move(pending), true, 0);
  return *this;
}

ScriptedMobileAds& ScriptedMobileAds::AppOpenLoadFailed(std::string message) {
  if (sdk_.pendingAppOpen_.empty()) return *this;
  auto pending = std::move(sdk_.pendingAppOpen_.front());
  sdk_.pendingAppOpen_.erase(sdk_.pendingAppOpen_.begin());
  if (pending.callback) pending.callback(nullptr, MobileAdError{kNoFill, std::move(message)});
  return *this;
}

ScriptedMobileAds& ScriptedMobileAds::AppOpenOpened() {
  // The reference is weak: if no ad was shown, or the game has released it, this call and the
  // other scripted show events do nothing.
  if (auto a = sdk_.lastShown_.lock()) {
    a->OnAdFullScreenContentOpened.Invoke();
    a->OnAdImpressionRecorded.Invoke();
  }
  return *this;
}

ScriptedMobileAds& ScriptedMobileAds::AppOpenPaid(int64_t micros, std::string currency) {
  if (auto a = sdk_.lastShown_.lock()) a->OnAdPaid.Invoke(AdValue{micros, std::move(currency)});
  return *this;
}

ScriptedMobileAds& ScriptedMobileAds::AppOpenClosed() {
  if (auto a = sdk_.lastShown_.lock()) a->OnAdFullScreenContentClosed.Invoke();
  return *this;
}

ScriptedMobileAds& ScriptedMobileAds::AppOpenFailedToShow(std::string message) {
  if (auto a = sdk_.lastShown_.lock()) a->OnAdFullScreenContentFailed.Invoke(MobileAdError{kInternalError, std::move(message)});
  return *this;
}

ScriptedMobileAds& ScriptedMobileAds::AppStateChanged(AppState state) {
  // Raised without touching foreground_, so the next pump still compares against the state it last
  // saw itself.
  sdk_.appStateChanged.Invoke(state);
  return *this;
}

}  // namespace sdk
