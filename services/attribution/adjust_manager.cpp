/*
 * Reads and checks the settings, then builds one SDK config and launches the SDK with it. Start
 * runs LoadSettings before StartAttribution because the second step reads the three members that
 * the first one fills. After the launch the delegates turn the SDK's reports into debug log lines
 * and change no member.
 */
#include "services/attribution/adjust_manager.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/settings/settings.h"
#include "platform/engine/log/debug_log.h"

namespace {

using engine::Debug;

constexpr size_t kTokenLength = 12;

// An empty token fails here too, so LoadSettings tests for empty first and an unset token draws no
// warning. The ranges are spelled out, so the answer does not depend on the C locale, and one
// uppercase letter is enough to refuse a token.
bool WellFormedToken(const std::string& token) {
  return token.size() == kTokenLength && std::all_of(token.begin(), token.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

// An absent value writes nothing, while a present but empty string still writes its bare label.
void Field(const char* label, const std::optional<std::string>& value) {
  if (value) Debug::Log(label + *value);
}
void Field(const char* label, const std::optional<nlohmann::json>& value) {
  if (value) Debug::Log(label + value->dump());
}
void Retry(bool willRetry) { Debug::Log(std::string("WillRetry: ") + (willRetry ? "True" : "False")); }

// A template lets the success and failure reports share this list without a common base type;
// willRetry is left to Retry, which only the failure handlers call.
template <class Report>
void EventFields(const Report& r) {
  Field("Message: ", r.message);
  Field("Timestamp: ", r.timestamp);
  Field("Adid: ", r.adid);
  Field("EventToken: ", r.eventToken);
  Field("CallbackId: ", r.callbackId);
  Field("JsonResponse: ", r.jsonResponse);
}
template <class Report>
void SessionFields(const Report& r) {
  Field("Message: ", r.message);
  Field("Timestamp: ", r.timestamp);
  Field("Adid: ", r.adid);
  Field("JsonResponse: ", r.jsonResponse);
}

const std::vector<std::string> kEnvironments = {"production", "sandbox"};
// The order is a rule: LevelNamed casts a name's index to the enum, so "info" at index 2 becomes
// the level whose value is 2. A name inserted in the middle would shift all the later ones.
const std::vector<std::string> kLogLevels = {"verbose", "debug", "info", "warn", "error", "assert", "suppress"};

sdk::AttributionLogLevel LevelNamed(const std::string& name) {
  for (size_t i = 0; i < kLogLevels.size(); ++i)
    if (kLogLevels[i] == name) return static_cast<sdk::AttributionLogLevel>(i);
  return sdk::AttributionLogLevel::Verbose;
}

}  // namespace

void AdjustManager::Start() {
  LoadSettings();
  StartAttribution();
}

void AdjustManager::LoadSettings() {
  const auto settings = foundation::Settings::Load(kSettingsFile);
  appToken = settings.GetString("attribution.appToken", "");
  if (!appToken.empty() && !WellFormedToken(appToken)) {
    Debug::LogWarning(std::string("Setting attribution.appToken in ") + kSettingsFile +
                      " should be 12 lowercase letters and digits; using none");
    // The launch still goes ahead after this, with an empty token.
    appToken.clear();
  }
  environment = settings.GetChoice("attribution.environment", kEnvironments, "production") == "sandbox"
                    ? sdk::AttributionEnvironment::Sandbox
                    : sdk::AttributionEnvironment::Production;
  // Read after the environment, which decides whether the level must be raised. With neither
  // setting given, production and "verbose" end up as info; in the sandbox "verbose" stays.
  logLevel = LevelNamed(settings.GetChoice("attribution.logLevel", kLogLevels, "verbose"));
  // Verbose and debug logging are for the sandbox; in production the SDK logs from info up.
  if (environment == sdk::AttributionEnvironment::Production && logLevel < sdk::AttributionLogLevel::Info)
    logLevel = sdk::AttributionLogLevel::Info;
}

void AdjustManager::StartAttribution() {
  sdk::AttributionConfig config(appToken, environment);
  Debug::Log(std::string("Attribution config: environment ") + sdk::AttributionEnvironmentName(environment) +
             ", log level " + sdk::AttributionLogLevelName(logLevel) + ", token: " +
             (appToken.empty() ? std::string("(not set)")
                               : "(set, " + std::to_string(appToken.size()) + " characters)"));

  // Reports of a destroyed manager do nothing.
  const engine::Ref<AdjustManager> self = Self<AdjustManager>();
  config.SetLogLevel(logLevel);
  // The handlers capture the handle by value because they can be called after this function and
  // its locals are gone; a captured raw this could dangle once the manager is destroyed.
  config.SetLogDelegate([self](const std::string& message) {
    if (self) Debug::Log(message);
  });

  config.SetEventSuccessDelegate([self](const sdk::AttributionEventSuccess& r) {
    if (!self) return;
    Debug::Log("Event tracked successfully!");
    EventFields(r);
  });
  config.SetEventFailureDelegate([self](const sdk::AttributionEventFailure& r) {
    if (!self) return;
    Debug::Log("Event tracking failed!");
    EventFields(r);
    Retry(r.willRetry);
  });
  config.SetSessionSuccessDelegate([self](const sdk::AttributionSessionSuccess& r) {
    if (!self) return;
    Debug::Log("Session tracked successfully!");
    SessionFields(r);
  });
  config.SetSessionFailureDelegate([self](const sdk::AttributionSessionFailure& r) {
    if (!self) return;
    Debug::Log("Session tracking failed!");
    SessionFields(r);
    Retry(r.willRetry);
  });
  config.SetDeferredDeeplinkDelegate([self](const std::optional<std::string>& link) {
    if (!self) return;
    Debug::Log("Deferred deeplink reported!");
    Debug::Log(link ? "Deeplink URL: " + *link : std::string("Deeplink URL is null!"));
  });
  config.SetAttributionChangedDelegate([self](const sdk::AttributionData& a) {
    if (!self) return;
    Debug::Log("Attribution changed!");
    Field("Tracker name: ", a.trackerName);
    Field("Tracker token: ", a.trackerToken);
    Field("Network: ", a.network);
    Field("Campaign: ", a.campaign);
    Field("Adgroup: ", a.adgroup);
    Field("Creative: ", a.creative);
    Field("Click label: ", a.clickLabel);
    Field("ADID: ", a.adid);
  });

  // Launch comes last so that the config it receives already holds the log level and the
  // delegates.
  sdk::AttributionSdk::Get().Launch(config);
}
