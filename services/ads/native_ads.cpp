/*
 * Drives three native ad formats through a Java plug-in object. The shared start makes the object,
 * registers for its messages and begins the first load, while each format supplies its own plug-in
 * calls and message handling. Requests mostly go out through Call and Ask, which absorb a missing
 * object or a thrown exception, and results come back later as named messages to OnMessage. A load
 * success clears that bridge's retry count and a failure schedules another load. The full-screen
 * format also stops game time around its ad, so each path that ends a show has to pass through
 * Closed.
 */
#include "services/ads/native_ads.h"

#include <exception>
#include <utility>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/sdk/java_bridge/java_bridge.h"
#include "services/ads/ad_revenue.h"

using engine::Debug;
using sdk::NativeAdInstance;

namespace {

// Runs a step the ads manager handed over; what it throws is logged.
void RunStep(const std::function<void()>& fn) {
  // An empty function is skipped, so callers can pass an unarmed step without testing it.
  if (fn) engine::Engine::Current().Guarded("native ad callback", fn);
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// ---- common to the three bridges ----

std::string NativeAdBridge::objectName() const { return gameObject().name(); }

// The order matters: the instance comes first because Call and Ask do nothing without it, the
// message handler is registered before the load so that an early answer has a receiver, and the
// keys go in before the first request.
void NativeAdBridge::Start() {
  if (logsStartSteps_) Debug::Log("Here1");
  auto& java = sdk::JavaBridge::Get();
  try {
    const std::shared_ptr<sdk::JavaClass> javaClass = java.FindClass(sdk::NativeClassName(format_));
    nativeAdUtils = sdk::NativeAdPlugin::Get().Construct(*javaClass);
  } catch (const std::exception& e) {
    // The throw leaves `nativeAdUtils` null, which turns later calls into no-ops.
    Debug::LogError(std::string("Native ad plug-in could not be made: ") + e.what());
    return;
  }
  if (logsStartSteps_) Debug::Log("Here2");
  const engine::Ref<NativeAdBridge> self = Self<NativeAdBridge>();
  // Load and show calls pass objectName() again as the address for answers, so renaming the scene
  // object after this point would part them from this registration.
  java.Register(objectName(), Messages(), self, [self](const std::string& method, const std::string& body) {
    if (auto* bridge = self.Get()) bridge->OnMessage(method, body);
  });
  if (logsStartSteps_) Debug::Log("Here3");
  try {
    nativeAdUtils->setupNativeKey(java.CurrentActivity(), nativeKeys);
  } catch (const std::exception& e) {
    // The instance stays set here although no first load is made, so later calls still reach the
    // plug-in.
    Debug::LogError(std::string("Native ad setupNativeKey failed: ") + e.what());
    return;
  }
  Reload();
  AfterFirstLoad();
}

// `what` only labels the error line. `fn` runs before this returns, which is why callers may
// capture their arguments by reference.
void NativeAdBridge::Call(const char* what, const std::function<void(NativeAdInstance&)>& fn) {
  if (!nativeAdUtils) return;
  try {
    fn(*nativeAdUtils);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Native ad ") + what + " failed: " + e.what());
  }
}

// False can mean "not loaded", no instance or a failed call; the caller cannot tell which, and
// only the last is logged.
bool NativeAdBridge::Ask(const char* what, const std::function<bool(NativeAdInstance&)>& fn) const {
  if (!nativeAdUtils) return false;
  try {
    return fn(*nativeAdUtils);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Native ad ") + what + " failed: " + e.what());
    return false;
  }
}

void NativeAdBridge::Retry() {
  // The count rises when a retry is scheduled, not when it runs. Failures one to three in a row
  // take it from 0 to 3 and each schedule a load; the fourth stops here, and automatic retries
  // resume only after some load succeeds.
  if (retryCount_ >= maxRetries) return;
  ++retryCount_;
  StartCoroutine(IERetry());
}

engine::Routine NativeAdBridge::IERetry() {
  // The wait is in game time, so it stands still while the time scale is 0, as it is during a
  // full-screen ad.
  co_await engine::WaitForSeconds(retryDelay);
  Reload();
}

// ---- banner ----

bool NativeBanner::IsNativeBannerLoaded() const {
  return Ask("isNativeBannerLoaded", [](NativeAdInstance& p) { return p.isNativeBannerLoaded(); });
}

void NativeBanner::Show() {
  // Call makes the same test; this one keeps the log from announcing a show that cannot happen.
  if (!nativeAdUtils) return;
  Debug::Log("Show Native Banner");
  Call("activeNativeBanner", [](NativeAdInstance& p) { p.activeNativeBanner(); });
}

void NativeBanner::Hide() { Call("inactiveNativeBanner", [](NativeAdInstance& p) { p.inactiveNativeBanner(); }); }

void NativeBanner::LoadNativeBanner() {
  Call("loadNativeBanner", [this](NativeAdInstance& p) { p.loadNativeBanner(objectName()); });
}

// When nothing is loaded this only starts a load. The success message does not show the banner, so
// the caller has to ask again. Show, by contrast, makes its call without testing readiness.
void NativeBanner::ShowNativeBanner() {
  if (!nativeAdUtils) return;
  const bool loaded = IsNativeBannerLoaded();
  Debug::Log(std::string("Show Nativ Banner:") + TrueFalse(loaded));
  if (loaded)
    Call("showNativeBanner", [this](NativeAdInstance& p) { p.showNativeBanner(objectName()); });
  else
    LoadNativeBanner();
}

void NativeBanner::DestroyNativeBanner() {
  if (!nativeAdUtils) return;
  Call("hideNativeBanner", [](NativeAdInstance& p) { p.hideNativeBanner(); });
  // Call has swallowed any failure to hide, so the next load is requested either way. Hide
  // requests none.
  LoadNativeBanner();
}

void NativeBanner::SetTimeReloadBanner(const std::string& ms) {
  Call("setTimeReload", [&ms](NativeAdInstance& p) { p.setTimeReload(ms); });
}

void NativeBanner::SetAutoReload(bool on) { Call("setAutoReload", [on](NativeAdInstance& p) { p.setAutoReload(on); }); }

// Start registers these names and OnMessage has a branch for each; a new message needs both.
std::set<std::string> NativeBanner::Messages() const {
  return {"onAdLoading", "onLoadSuccess", "onLoadFail", "onAdClosed", "OnAdPaidEvent"};
}

// The Vietnamese log texts say, in order: loading, loaded, could not load, closed.
void NativeBanner::OnMessage(const std::string& method, const std::string& body) {
  if (method == "onAdLoading") {
    Debug::Log("Đang tải quảng cáo banner");
  } else if (method == "onLoadSuccess") {
    Debug::Log("Tải xong quảng cáo banner");
    LoadSucceeded();
  } else if (method == "onLoadFail") {
    Debug::Log("Không tải được quảng cáo banner");
    Retry();
  } else if (method == "onAdClosed") {
    Debug::Log("Đóng quảng cáo banner");
  } else if (method == "OnAdPaidEvent") {
    OnAdPaidEvent(body);
  }
}

// ---- collapsible ----

bool NativeCollap::IsNativeCollapLoaded() const {
  return Ask("isNativeCollapseLoaded", [](NativeAdInstance& p) { return p.isNativeCollapseLoaded(); });
}

// Readiness is not tested here; a caller that cares asks IsNativeCollapLoaded first.
void NativeCollap::ShowNativeCollap() {
  if (!nativeAdUtils) return;
  Debug::Log("Show Native Collap");
  Call("showCollapse", [this](NativeAdInstance& p) { p.showCollapse(objectName()); });
}

void NativeCollap::HideNativeCollap() {
  if (!nativeAdUtils) return;
  Call("hideNativeCollapse", [](NativeAdInstance& p) { p.hideNativeCollapse(); });
  LoadNativeCollap();
}

void NativeCollap::LoadNativeCollap() {
  Call("loadCollapse", [this](NativeAdInstance& p) { p.loadCollapse(objectName()); });
}

void NativeCollap::SetControlParram(bool v1, bool v2, bool v3, const std::string& ctaPos) {
  Call("setControlParams", [&](NativeAdInstance& p) { p.setControlParams(v1, v2, v3, ctaPos); });
}

std::set<std::string> NativeCollap::Messages() const {
  return {"onAdLoading", "onLoadSuccess", "onLoadFail", "onAdClosed", "onMinimize", "OnAdPaidEvent"};
}

void NativeCollap::OnMessage(const std::string& method, const std::string& body) {
  if (method == "onAdLoading") {
    Debug::Log("Đang tải quảng cáo collap");
  } else if (method == "onLoadSuccess") {
    LoadSucceeded();
    Debug::Log("Tải xong quảng cáo collap");
    if (OnCloseNativeCollapAction) {
      // Despite its name the step runs on a load success, not on "onAdClosed". It is moved out
      // before it runs, so a step that arms a new one does not have that wiped afterwards.
      const auto action = std::move(OnCloseNativeCollapAction);
      // A moved-from std::function has an unspecified value, so the member is emptied explicitly.
      OnCloseNativeCollapAction = nullptr;
      RunStep(action);
    }
  } else if (method == "onLoadFail") {
    Debug::Log("Không tải được quảng cáo collap");
    Retry();
  } else if (method == "onAdClosed") {
    Debug::Log("Đóng quảng cáo collap");
  } else if (method == "onMinimize") {
    // The load is posted to the engine instead of being made inside the plug-in's message; the
    // bridge may be gone by then, hence the handle.
    const engine::Ref<NativeCollap> self = Self<NativeCollap>();
    engine::Engine::Current().Post([self] {
      if (auto* collap = self.Get()) collap->LoadNativeCollap();
    });
  } else if (method == "OnAdPaidEvent") {
    OnAdPaidEvent(body);
  }
}

// ---- full screen ----

bool NativeInterstitial::IsNativeFullLoaded() const {
  return Ask("isNativeFullLoaded", [](NativeAdInstance& p) { return p.isNativeFullLoaded(); });
}

void NativeInterstitial::LoadNativeAd() {
  Call("loadNativeFull", [this](NativeAdInstance& p) { p.loadNativeFull(objectName()); });
}

// The pause comes before the show, so an answer raised at once finds the game paused.
// Without an instance nothing can show: the close step runs at once so its owner is not
// left waiting (the game was never paused).
void NativeInterstitial::ShowNativeFull() {
  if (!nativeAdUtils) {
    Debug::LogWarning("Native full-screen ad: no plug-in instance, nothing shown");
    const auto close = std::move(OnInterCloseEvent);
    OnInterCloseEvent = nullptr;
    RunStep(close);
    return;
  }
  engine::Time::SetTimeScale(0);
  try {
    // Called directly and not through Call, which would only log: a failed show must also resume
    // the game and run the close step.
    nativeAdUtils->showNativeFull(objectName());
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Native ad showNativeFull failed: ") + e.what());
    Closed();
    Retry();
  }
}

void NativeInterstitial::SetControlParram(bool v1, bool v2, bool v3, const std::string& ctaPos,
                                          const std::string& closeButtonSize) {
  if (!nativeAdUtils) return;
  Call("setControlParams", [&](NativeAdInstance& p) { p.setControlParams(v1, v2, v3, ctaPos); });
  // A separate call, so a failure in the control parameters does not stop the button size from
  // being set.
  Call("setCloseButtonSize", [&](NativeAdInstance& p) { p.setCloseButtonSize(closeButtonSize); });
}

// The close step is left armed on purpose of the flow: an ad still on screen has to report its end
// through it.
void NativeInterstitial::ClearPendingSteps() {
  OnInterLoadedEvent = nullptr;
  OnInterLoadedFailEvent = nullptr;
}

void NativeInterstitial::Closed() {
  // Time resumes before the step runs, so a step that pauses the game again keeps its pause.
  engine::Time::SetTimeScale(1);
  const auto close = std::move(OnInterCloseEvent);
  OnInterCloseEvent = nullptr;
  RunStep(close);
}

engine::Routine NativeInterstitial::IELoadAds() {
  // Waiting a frame moves the load out of the plug-in's "onAdClosed" message.
  co_await engine::NextFrame{};
  LoadNativeAd();
}

std::set<std::string> NativeInterstitial::Messages() const {
  return {"onAdLoading", "onLoadSuccess", "onLoadFail", "onAdClosed", "onAdShowFailed", "OnAdPaidEvent"};
}

void NativeInterstitial::OnMessage(const std::string& method, const std::string& body) {
  if (method == "onAdLoading") {
    Debug::Log("Đang tải quảng cáo interstital");
  } else if (method == "onLoadSuccess") {
    Debug::Log("Tải xong quảng cáo interstital");
    LoadSucceeded();
    if (OnInterLoadedEvent) {
      // Taken out and cleared before it runs, so the step can arm its successor.
      const auto loaded = std::move(OnInterLoadedEvent);
      OnInterLoadedEvent = nullptr;
      RunStep(loaded);
    }
  } else if (method == "onLoadFail") {
    Debug::Log("Không tải được quảng cáo interstital");
    Retry();
    // The copy keeps the function alive while it runs, even if it replaces the member. It follows
    // Retry, so retryCount() already includes this failure while retries are left, and it runs
    // even when none are.
    const auto failed = OnInterLoadedFailEvent;  // stays set; the step may replace it
    RunStep(failed);
  } else if (method == "onAdClosed") {
    Debug::Log("Đóng quảng cáo");
    Closed();
    StartCoroutine(IELoadAds());
  } else if (method == "onAdShowFailed") {
    Debug::Log("Không có quảng cáo để hiển thị interstital");
    // A failed show ends like a close but reloads through Retry, with its delay and its limit; a
    // normal close loads on the next frame and leaves the count alone.
    Closed();
    Retry();
  } else if (method == "OnAdPaidEvent") {
    OnAdPaidEvent(body);
  }
}

// ---- revenue ----

void NativeBanner::OnAdPaidEvent(const std::string& message) { ReportPluginRevenue(PluginBridge::Banner, message); }
// The message is passed on unparsed; the tag is what tells the three bridges apart in the revenue
// report.
void NativeCollap::OnAdPaidEvent(const std::string& message) { ReportPluginRevenue(PluginBridge::Collap, message); }
void NativeInterstitial::OnAdPaidEvent(const std::string& message) {
  ReportPluginRevenue(PluginBridge::Inter, message);
}
