/*
 * Holds the configuration of the last accepted launch and routes reports and log messages to its
 * delegates. Launch checks the token, stores a copy of the configuration and counts the launch.
 * The Fire methods and EmitLog then read that stored copy, and anything sent before a launch, or
 * without a matching delegate, is dropped rather than queued.
 */
#include "platform/sdk/attribution/attribution_sdk.h"

#include "platform/engine/core/engine.h"

namespace sdk {

namespace {
struct AttributionModule : engine::EngineModule {
  AttributionSdk sdk;
};

// Copies the delegate first: a report may relaunch the SDK and replace it.
template <class Fn, class Data>
void Deliver(const Fn& delegate, const Data& data) {
  // Calling an empty std::function would throw, so an unset delegate simply means no delivery.
  if (!delegate) return;
  auto call = delegate;
  call(data);
}
}  // namespace

const char* AttributionEnvironmentName(AttributionEnvironment environment) {
  return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

const char* AttributionLogLevelName(AttributionLogLevel level) {
  switch (level) {
    case AttributionLogLevel::Verbose:
      return "verbose";
    case AttributionLogLevel::Debug:
      return "debug";
    case AttributionLogLevel::Info:
      return "info";
    case AttributionLogLevel::Warn:
      return "warn";
    case AttributionLogLevel::Error:
      return "error";
    case AttributionLogLevel::Assert:
      return "assert";
    case AttributionLogLevel::Suppress:
      return "suppress";
  }
  return "info";
}

// Each cast gives 0 or 1, so the sum runs from 0 to 6. The log delegate isn't counted: a
// configuration with it and two report delegates gives 2.
int AttributionConfig::delegateCount() const {
  return static_cast<bool>(eventSuccess_) + static_cast<bool>(eventFailure_) + static_cast<bool>(sessionSuccess_) +
         static_cast<bool>(sessionFailure_) + static_cast<bool>(deferredDeeplink_) +
         static_cast<bool>(attributionChanged_);
}

AttributionSdk& AttributionSdk::Get() { return engine::Engine::Current().Module<AttributionModule>().sdk; }

void AttributionSdk::Launch(const AttributionConfig& config) {
  // Uses the configuration being passed in, not launched_, so a refusal and the relaunch warning
  // reach the new log delegate.
  auto report = [&config](AttributionLogLevel level, const std::string& message) {
    // Levels compare by declaration order: with Warn (3) set, Info (2) is dropped and Error (4)
    // passes. Suppress is tested on its own so that even a message of that level stays silent.
    if (config.logLevel_ == AttributionLogLevel::Suppress || level < config.logLevel_) return;
    Deliver(config.logDelegate_, message);
  };
  // Checked before any state changes, so a refused launch leaves an earlier configuration and the
  // launch count as they were.
  if (config.appToken_.empty()) {
    report(AttributionLogLevel::Error, "Missing App Token");
    return;
  }
  if (launched_) report(AttributionLogLevel::Warn, "SDK already launched; relaunching with the new configuration");
  launched_ = config;
  ++launchCount_;
  report(AttributionLogLevel::Verbose,
         std::string("SDK launched in the ") + AttributionEnvironmentName(config.environment_) + " environment");
}

void AttributionSdk::EmitLog(AttributionLogLevel level, const std::string& message) const {
  if (!launched_) return;
  const AttributionLogLevel shown = launched_->logLevel_;
  if (shown == AttributionLogLevel::Suppress || level < shown) return;
  Deliver(launched_->logDelegate_, message);
}

void AttributionSdk::FireEventSuccess(const AttributionEventSuccess& data) const {
  if (launched_) Deliver(launched_->eventSuccess_, data);
}
void AttributionSdk::FireEventFailure(const AttributionEventFailure& data) const {
  if (launched_) Deliver(launched_->eventFailure_, data);
}
void AttributionSdk::FireSessionSuccess(const AttributionSessionSuccess& data) const {
  if (launched_) Deliver(launched_->sessionSuccess_, data);
}
void AttributionSdk::FireSessionFailure(const AttributionSessionFailure& data) const {
  if (launched_) Deliver(launched_->sessionFailure_, data);
}
// A link of none is still delivered; only a missing launch or delegate stops the call.
void AttributionSdk::FireDeferredDeeplink(const std::optional<std::string>& link) const {
  if (launched_) Deliver(launched_->deferredDeeplink_, link);
}
void AttributionSdk::FireAttributionChanged(const AttributionData& data) const {
  if (launched_) Deliver(launched_->attributionChanged_, data);
}

}  // namespace sdk
