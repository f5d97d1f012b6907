/*
 * Plays the Java side of a native-ad plug-in that has one class per format. Construct turns a
 * looked-up class into an instance, whose format-specific calls are checked, recorded and answered
 * with JavaBridge messages to the object name last given. A load waits on the module's timers,
 * then marks the instance loaded and sends onLoadSuccess; shows go by that flag to choose their
 * messages. In scripted mode the calls are still recorded but send nothing themselves, and
 * Scripted sends the answers.
 */
#include "platform/sdk/native_ads/native_ad_plugin.h"

#include <utility>

#include "platform/engine/core/engine.h"

namespace sdk {

namespace {
struct NativeAdModule : engine::EngineModule {
  NativeAdPlugin plugin;
  Deliveries timers{"Native-ad plug-in"};  // the simulated network's own delays
  void OnFrameStart() override { timers.Pump(); }
};

NativeAdModule& Module() { return engine::Engine::Current().Module<NativeAdModule>(); }

const char* Bool(bool b) { return b ? "true" : "false"; }
}  // namespace

const char* NativeClassName(NativeFormat format) {
  switch (format) {
    case NativeFormat::Banner:
      return "com.falorix.libnativead.nativead.GameNativeBanner";
    case NativeFormat::Collapse:
      return "com.falorix.libnativead.nativead.GameNativeCollapse";
    case NativeFormat::FullScreen:
      return "com.falorix.libnativead.nativead.GameNativeFullScreen";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

NativeAdPlugin& NativeAdPlugin::Get() { return Module().plugin; }

std::shared_ptr<NativeAdInstance> NativeAdPlugin::Construct(const JavaClass& javaClass) {
  for (const NativeFormat format : {NativeFormat::Banner, NativeFormat::Collapse, NativeFormat::FullScreen}) {
    // The class name alone picks the format; a class of another kind, such as the player's, falls
    // through to the exception at the end.
    if (javaClass.name != NativeClassName(format)) continue;
    if (failConstructor_[static_cast<int>(format)])
      throw JavaException("java.lang.InstantiationException: " + javaClass.name);
    // The plug-in keeps its own reference, so Instance can find the ad for scripted answers even
    // after the caller lets go.
    instances_.push_back(std::make_shared<NativeAdInstance>(*this, format));
    return instances_.back();
  }
  throw JavaException("java.lang.NoSuchMethodError: no constructor of " + javaClass.name);
}

void NativeAdPlugin::FailConstructor(NativeFormat format, bool fail) { failConstructor_[static_cast<int>(format)] = fail; }

int NativeAdPlugin::Count(NativeFormat format, const std::string& method) const {
  int n = 0;
  for (const NativeCall& c : calls_) n += c.format == format && c.method == method ? 1 : 0;
  return n;
}

std::shared_ptr<NativeAdInstance> NativeAdPlugin::Instance(NativeFormat format) const {
  // Searched from the end, so a newly constructed instance takes over from older ones of its
  // format.
  for (auto it = instances_.rbegin(); it != instances_.rend(); ++it)
    if ((*it)->format() == format) return *it;
  return nullptr;
}

void NativeAdPlugin::Record(NativeFormat format, const char* method, const std::string& argument) {
  calls_.push_back({format, method, argument});
}

void NativeAdPlugin::Send(const std::string& objectName, const char* method, const std::string& body,
                          double realSeconds) {
  JavaBridge::Get().SendMessage(objectName, method, body, realSeconds);
}

NativeAdPlugin::Scripted& NativeAdPlugin::Script() {
  if (!script_) {
    script_.emplace(*this);
    // Drops the loads under way, but messages already handed to the bridge still arrive.
    Module().timers.Clear();
  }
  return *script_;
}

// ---- instance calls ----

void NativeAdInstance::Expect(NativeFormat format, const char* method, const std::string& argument) {
  // Thrown before the call is recorded, so Count leaves out calls made on the wrong class.
  if (format != format_)
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + method + " in " + NativeClassName(format_));
  plugin_.Record(format_, method, argument);
}

void NativeAdInstance::Load(const std::string& objectName) {
  // Stored before the scripted return, because scripted answers are addressed to this name too.
  objectName_ = objectName;
  if (plugin_.scripted()) return;
  plugin_.Send(objectName, "onAdLoading", "", 0);
  // The timer also captures the bare this pointer, so it must test the weak reference before it
  // touches a member.
  const std::weak_ptr<NativeAdInstance> self = weak_from_this();
  Module().timers.After(NativeAdPlugin::kLoadSeconds, [this, self] {
    if (self.expired()) return;
    loaded_ = true;
    // Reads the name when the timer fires: if a show has given another object name meanwhile, the
    // success goes there, although onAdLoading went to the first.
    plugin_.Send(objectName_, "onLoadSuccess", "", 0);
  });
}

void NativeAdInstance::setupNativeKey(const std::shared_ptr<JavaActivity>& activity, const std::string& keys) {
  // All three formats accept this call, so there is no format check; a null activity is refused
  // before anything is recorded.
  if (!activity) throw JavaException("java.lang.NullPointerException: activity");
  plugin_.Record(format_, "setupNativeKey", keys);
}

void NativeAdInstance::loadNativeBanner(const std::string& objectName) {
  Expect(NativeFormat::Banner, "loadNativeBanner", objectName);
  Load(objectName);
}
void NativeAdInstance::setAutoReload(bool on) { Expect(NativeFormat::Banner, "setAutoReload", Bool(on)); }
void NativeAdInstance::setTimeReload(const std::string& ms) { Expect(NativeFormat::Banner, "setTimeReload", ms); }
bool NativeAdInstance::isNativeBannerLoaded() {
  // Queries are recorded like other calls, so each poll adds to the count.
  Expect(NativeFormat::Banner, "isNativeBannerLoaded");
  return loaded_;
}
void NativeAdInstance::showNativeBanner(const std::string& objectName) {
  Expect(NativeFormat::Banner, "showNativeBanner", objectName);
  objectName_ = objectName;
  // Showing leaves loaded_ set, so showing the banner again pays again until hideNativeBanner
  // clears the flag.
  if (!plugin_.scripted() && loaded_) plugin_.Send(objectName_, "OnAdPaidEvent", NativeAdPlugin::kPaidMessage, 0);
}
void NativeAdInstance::activeNativeBanner() { Expect(NativeFormat::Banner, "activeNativeBanner"); }
void NativeAdInstance::inactiveNativeBanner() { Expect(NativeFormat::Banner, "inactiveNativeBanner"); }
void NativeAdInstance::hideNativeBanner() {
  Expect(NativeFormat::Banner, "hideNativeBanner");
  loaded_ = false;
}

void NativeAdInstance::loadCollapse(const std::string& objectName) {
  Expect(NativeFormat::Collapse, "loadCollapse", objectName);
  Load(objectName);
}
void NativeAdInstance::setControlParams(bool v1, bool v2, bool v3, const std::string& ctaPos) {
  // Two formats accept this call, so it tests for the one that does not; Expect can allow only a
  // single format.
  if (format_ == NativeFormat::Banner)
    throw JavaException("java.lang.NoSuchMethodError: setControlParams in " + std::string(NativeClassName(format_)));
  // The values true, false, true and "left" are recorded as "true,false,true,left".
  plugin_.Record(format_, "setControlParams", std::string(Bool(v1)) + "," + Bool(v2) + "," + Bool(v3) + "," + ctaPos);
}
bool NativeAdInstance::isNativeCollapseLoaded() {
  Expect(NativeFormat::Collapse, "isNativeCollapseLoaded");
  return loaded_;
}
void NativeAdInstance::showCollapse(const std::string& objectName) {
  Expect(NativeFormat::Collapse, "showCollapse", objectName);
  objectName_ = objectName;
  if (!plugin_.scripted() && loaded_) plugin_.Send(objectName_, "OnAdPaidEvent", NativeAdPlugin::kPaidMessage, 0);
}
void NativeAdInstance::hideNativeCollapse() {
  Expect(NativeFormat::Collapse, "hideNativeCollapse");
  // Kept from before the flag is cleared, so hiding twice sends onAdClosed once.
  const bool wasLoaded = loaded_;
  loaded_ = false;
  if (!plugin_.scripted() && wasLoaded) plugin_.Send(objectName_, "onAdClosed", "", 0);
}

void NativeAdInstance::loadNativeFull(const std::string& objectName) {
  Expect(NativeFormat::FullScreen, "loadNativeFull", objectName);
  Load(objectName);
}
void NativeAdInstance::setCloseButtonSize(const std::string& size) {
  Expect(NativeFormat::FullScreen, "setCloseButtonSize", size);
}
bool NativeAdInstance::isNativeFullLoaded() {
  Expect(NativeFormat::FullScreen, "isNativeFullLoaded");
  return loaded_;
}
void NativeAdInstance::showNativeFull(const std::string& objectName) {
  Expect(NativeFormat::FullScreen, "showNativeFull", objectName);
  objectName_ = objectName;
  // The throw comes after the call is recorded but before loaded_ is cleared, so the ad can still
  // be shown by a later call. The flag serves once, in scripted mode as well.
  if (plugin_.throwOnNextShow_) {
    plugin_.throwOnNextShow_ = false;
    throw JavaException("java.lang.IllegalStateException: the activity is finishing");
  }
  const bool wasLoaded = loaded_;
  loaded_ = false;  // a shown ad is used up
  // The ad is used up in scripted mode too; only the messages are left to the script.
  if (plugin_.scripted()) return;
  if (!wasLoaded) {
    plugin_.Send(objectName_, "onAdShowFailed", "", 0);
    return;
  }
  plugin_.Send(objectName_, "OnAdPaidEvent", NativeAdPlugin::kPaidMessage, 0);
  // Handed over together with the paid message; the delay stands for the time the ad is watched.
  plugin_.Send(objectName_, "onAdClosed", "", NativeAdPlugin::kWatchSeconds);
}

// ---- scripted answers ----

NativeAdPlugin::Scripted& NativeAdPlugin::Scripted::Send(NativeFormat format, const char* method,
                                                         const std::string& body) {
  // With no instance of the format, nothing is sent and the chain goes on.
  if (auto instance = plugin_.Instance(format)) plugin_.Send(instance->objectName(), method, body, 0);
  return *this;
}

NativeAdPlugin::Scripted& NativeAdPlugin::Scripted::LoadSuccess(NativeFormat format) {
  // The flag changes at once but the message arrives on a later frame, so the loaded query can be
  // true before onLoadSuccess is received.
  if (auto instance = plugin_.Instance(format)) instance->loaded_ = true;
  return Send(format, "onLoadSuccess");
}
// This answer and those below send a message alone; loaded_ stays as the earlier calls left it.
NativeAdPlugin::Scripted& NativeAdPlugin::Scripted::LoadFail(NativeFormat format) { return Send(format, "onLoadFail"); }
NativeAdPlugin::Scripted& NativeAdPlugin::Scripted::Closed(NativeFormat format) { return Send(format, "onAdClosed"); }
NativeAdPlugin::Scripted& NativeAdPlugin::Scripted::ShowFailed(NativeFormat format) {
  return Send(format, "onAdShowFailed");
}
NativeAdPlugin::Scripted& NativeAdPlugin::Scripted::Minimize(NativeFormat format) { return Send(format, "onMinimize"); }
NativeAdPlugin::Scripted& NativeAdPlugin::Scripted::Paid(NativeFormat format, const std::string& body) {
  return Send(format, "OnAdPaidEvent", body);
}
NativeAdPlugin::Scripted& NativeAdPlugin::Scripted::ThrowOnNextShow() {
  // Read and cleared by showNativeFull; banner and collapse shows do not look at it.
  plugin_.throwOnNextShow_ = true;
  return *this;
}

}  // namespace sdk
