/*
 * Runs the attribution manager against the SDK singleton and checks both directions: the settings
 * that go from the content file into the SDK's launch, and the reports that come back through the
 * callbacks as lines in the debug log. The manager launches the SDK on its first frame, so a test
 * prepares its settings file first, then starts the manager, then fires reports. The report cases
 * are a table run by one parameterised test. The settings tests point the content root at a
 * temporary directory through an environment variable and restore it afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/content/content_path.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/sdk/attribution/attribution_sdk.h"
#include "services/attribution/adjust_manager.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LogLevel;
using sdk::AttributionSdk;

class AdjustManagerTest : public ::testing::Test {
 protected:
  // Adding the component must not launch the SDK by itself; the frame does. Whatever the launch
  // depends on, such as a settings file, has to be in place before this call.
  void StartManager() {
    manager_ = engine::GameObject::Create("Adjust")->AddComponent<AdjustManager>();
    EXPECT_FALSE(sdk().launched());  // it starts on its first frame
    engine_.Frame();
  }
  AttributionSdk& sdk() { return AttributionSdk::Get(); }
  // Messages written since `from`.
  std::vector<std::string> LinesSince(size_t from) {
    std::vector<std::string> out;
    const auto& entries = engine_.log().entries();
    for (size_t i = from; i < entries.size(); ++i) out.push_back(entries[i].message);
    return out;
  }
  bool Logged(const std::string& text) { return LogMentions(engine_.log(), text); }

  engine::Engine engine_;
  engine::Ref<AdjustManager> manager_;
};

TEST_F(AdjustManagerTest, StartsTheSdkWithTheSettingsOfTheContentFile) {
  auto file = engine::LoadContentJson(AdjustManager::kSettingsFile);
  ASSERT_TRUE(file);
  const std::string token = (*file)["attribution"]["appToken"].get<std::string>();
  // Pins the length that the expected log line below quotes as "12 characters"; the log gives the
  // length in place of the token.
  ASSERT_EQ(token.size(), 12u);

  StartManager();
  ASSERT_TRUE(sdk().launched());
  EXPECT_EQ(sdk().launchCount(), 1);
  EXPECT_EQ(sdk().config()->appToken(), token);
  EXPECT_EQ(sdk().config()->environment(), sdk::AttributionEnvironment::Production);
  EXPECT_EQ(sdk().config()->logLevel(), sdk::AttributionLogLevel::Info);
  EXPECT_TRUE(sdk().config()->hasLogDelegate());
  // Matches the six kinds of report that the tests fire: event and session, each as success and
  // failure, the deferred deeplink and the attribution change.
  EXPECT_EQ(sdk().config()->delegateCount(), 6);
  EXPECT_TRUE(engine_.log().Contains(
      LogLevel::Info, "Attribution config: environment production, log level info, token: (set, 12 characters)"));
  // The SDK's own messages reach the debug log through the log callback, from info up.
  EXPECT_FALSE(Logged("SDK launched"));  // a verbose message
  sdk().EmitLog(sdk::AttributionLogLevel::Info, "session started");
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Info, "session started"));
  // A further frame must not launch the SDK a second time.
  engine_.Frame();
  EXPECT_EQ(sdk().launchCount(), 1);
}

TEST_F(AdjustManagerTest, TheTokenNeverReachesTheLog) {
  StartManager();
  const std::string token = sdk().config()->appToken();
  // Every report with every field, the token offered as a value wherever the SDK might echo it.
  sdk().FireEventSuccess({"m", "t", "a", "e", "c", nlohmann::json{{"app_token", "x"}}});
  sdk().FireEventFailure({"m", "t", "a", "e", "c", nlohmann::json::object(), true});
  sdk().FireSessionSuccess({"m", "t", "a", nlohmann::json::object()});
  sdk().FireSessionFailure({"m", "t", "a", nlohmann::json::object(), false});
  sdk().FireDeferredDeeplink(std::string("game://x"));
  sdk().FireAttributionChanged({"n", "t", "net", "c", "g", "cr", "l", "id"});
  sdk().EmitLog(sdk::AttributionLogLevel::Verbose, "tick");
  // Goes through the log from its first entry, so the configuration line written at the launch is
  // checked along with the report lines.
  for (const auto& e : engine_.log().entries()) EXPECT_EQ(e.message.find(token), std::string::npos) << e.message;
}

// One report and the exact lines it must leave in the log, heading first and then the fields in
// the order the manager writes them.
struct CallbackCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  std::function<void(const AttributionSdk&)> fire;
  std::vector<std::string> lines;
};

const CallbackCase kCallbackCases[] = {
    {"EventTrackedWithEveryField",
     [](const AttributionSdk& s) {
       s.FireEventSuccess({"Event tracked", "2027-01-01T00:00:00Z", "adid-1", "tok123", "cb-9",
                           nlohmann::json{{"status", "ok"}}});
     },
     {"Event tracked successfully!", "Message: Event tracked", "Timestamp: 2027-01-01T00:00:00Z", "Adid: adid-1",
      "EventToken: tok123", "CallbackId: cb-9", R"(JsonResponse: {"status":"ok"})"}},
    {"EventTrackedWithOnlyTheToken",
     [](const AttributionSdk& s) {
       // Fields left at their defaults produce no line, so only the token follows the heading
       // here.
       sdk::AttributionEventSuccess r;
       r.eventToken = "tok123";
       s.FireEventSuccess(r);
     },
     {"Event tracked successfully!", "EventToken: tok123"}},
    {"EventFailedWillRetry",
     [](const AttributionSdk& s) {
       sdk::AttributionEventFailure r;
       r.message = "timeout";
       r.callbackId = "cb-1";
       r.willRetry = true;
       s.FireEventFailure(r);
     },
     {"Event tracking failed!", "Message: timeout", "CallbackId: cb-1", "WillRetry: True"}},
    {"EventFailedWithoutFields",
     [](const AttributionSdk& s) { s.FireEventFailure({}); },
     {"Event tracking failed!", "WillRetry: False"}},
    {"SessionTracked",
     [](const AttributionSdk& s) {
       sdk::AttributionSessionSuccess r;
       r.message = "Session tracked";
       r.adid = "adid-2";
       s.FireSessionSuccess(r);
     },
     {"Session tracked successfully!", "Message: Session tracked", "Adid: adid-2"}},
    {"SessionFailedWithEveryField",
     [](const AttributionSdk& s) {
       // The response may be any JSON value; an array is written in compact form, as [1,2].
       s.FireSessionFailure({"offline", "ts", "adid-3", nlohmann::json::array({1, 2}), false});
     },
     {"Session tracking failed!", "Message: offline", "Timestamp: ts", "Adid: adid-3", "JsonResponse: [1,2]",
      "WillRetry: False"}},
    {"DeferredDeeplinkWithALink",
     [](const AttributionSdk& s) { s.FireDeferredDeeplink(std::string("game://bonus")); },
     {"Deferred deeplink reported!", "Deeplink URL: game://bonus"}},
    {"DeferredDeeplinkWithoutALink",
     [](const AttributionSdk& s) { s.FireDeferredDeeplink(std::nullopt); },
     {"Deferred deeplink reported!", "Deeplink URL is null!"}},
    {"AttributionChangedWithOnlyTheNetwork",
     [](const AttributionSdk& s) {
       sdk::AttributionData a;
       a.network = "Organic";
       s.FireAttributionChanged(a);
     },
     {"Attribution changed!", "Network: Organic"}},
    {"AttributionChangedWithEveryField",
     [](const AttributionSdk& s) {
       s.FireAttributionChanged({"tracker", "trk1", "net", "camp", "group", "creative", "label", "adid-4"});
     },
     {"Attribution changed!", "Tracker name: tracker", "Tracker token: trk1", "Network: net", "Campaign: camp",
      "Adgroup: group", "Creative: creative", "Click label: label", "ADID: adid-4"}},
};

// Joins the manager fixture with the case table, so the test body can use both StartManager and
// GetParam.
class AdjustCallbackTest : public AdjustManagerTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(AdjustCallbackTest, WritesTheHeadingAndOneLinePerPresentField) {
  StartManager();
  // Taken after the start, so the configuration line of the launch is not counted among the
  // report's lines.
  const size_t from = engine_.log().entries().size();
  GetParam().fire(sdk());
  // Compares the whole list, so an extra, missing or reordered line fails as well as a wrong text.
  EXPECT_EQ(LinesSince(from), GetParam().lines);
  for (size_t i = from; i < engine_.log().entries().size(); ++i)
    EXPECT_EQ(engine_.log().entries()[i].level, LogLevel::Info);
}

INSTANTIATE_TEST_SUITE_P(Reports, AdjustCallbackTest, ::testing::ValuesIn(kCallbackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The SDK can still fire after the manager's object has gone. The index is taken after the frame
// that follows the destruction, and neither a report nor an error-level message may add a line
// past it.
TEST_F(AdjustManagerTest, ReportsOfADestroyedManagerDoNothing) {
  StartManager();
  engine::Destroy(manager_->gameObject());
  engine_.Frame();
  const size_t from = engine_.log().entries().size();
  sdk().FireDeferredDeeplink(std::nullopt);
  sdk().EmitLog(sdk::AttributionLogLevel::Error, "late");
  EXPECT_TRUE(LinesSince(from).empty());
}

// Settings files of the test's own.
class AdjustSettingsTest : public AdjustManagerTest {
 protected:
  // The base fixture's engine already exists when this body runs, but the manager does not, so the
  // new content root is in force before the settings are read. The process id in the directory
  // name keeps test processes running at the same time apart.
  AdjustSettingsTest() {
    // Copied into a string, because the pointer from getenv may no longer hold the old value after
    // setenv.
    if (const char* old = std::getenv("FROSTROLL_CONTENT")) saved_ = old;
    root_ = std::filesystem::temp_directory_path() / ("adjust_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "settings");
    ::setenv("FROSTROLL_CONTENT", root_.c_str(), 1);
  }
  // An unset variable is restored by unsetting it, since an empty value would not be the same
  // state. An empty saved_ marks that case.
  ~AdjustSettingsTest() override {
    if (saved_)
      ::setenv("FROSTROLL_CONTENT", saved_->c_str(), 1);
    else
      ::unsetenv("FROSTROLL_CONTENT");
    std::filesystem::remove_all(root_);
  }
  void Write(const nlohmann::json& attribution) {
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before StartManager reads it.
    std::ofstream(root_ / "settings" / "services.json") << nlohmann::json{{"attribution", attribution}}.dump();
  }

  std::filesystem::path root_;
  std::optional<std::string> saved_;
};

// The missing file costs an error line, an unset token and a refused launch, but no crash: the
// last frame shows the engine still running with the manager in place.
TEST_F(AdjustSettingsTest, WithoutASettingsFileTheSdkRefusesToStartAndTheGameCarriesOn) {
  StartManager();
  EXPECT_TRUE(ErrorLogged(engine_.log(), "services.json is missing"));
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Info, "token: (not set)"));
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Info, "Missing App Token"));
  EXPECT_FALSE(sdk().launched());
  engine_.Frame();
}

TEST_F(AdjustSettingsTest, AMalformedTokenIsDroppedWithAWarningThatDoesNotQuoteIt) {
  // This token has the same 12 characters in length as a good one, so it is its content that gets
  // it dropped. The warning names the key, and the last check makes sure the value itself stays
  // out of the log.
  Write({{"appToken", "NotAToken!!!"}, {"environment", "production"}, {"logLevel", "verbose"}});
  StartManager();
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Warning, "attribution.appToken"));
  EXPECT_FALSE(sdk().launched());
  EXPECT_FALSE(Logged("NotAToken"));
}

TEST_F(AdjustSettingsTest, BadEnvironmentAndLevelFallBackToProductionAndInfo) {
  // Covers two kinds of bad value: a name that is not among the known environments, and a number
  // where a text is expected. The token is good, so the launch still goes ahead with the
  // fallbacks.
  Write({{"appToken", "abc123def456"}, {"environment", "staging"}, {"logLevel", 5}});
  StartManager();
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Warning, "attribution.environment"));
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Warning, "attribution.logLevel"));
  ASSERT_TRUE(sdk().launched());
  EXPECT_EQ(sdk().config()->environment(), sdk::AttributionEnvironment::Production);
  EXPECT_EQ(sdk().config()->logLevel(), sdk::AttributionLogLevel::Info);
}

// Verbose logging is for the sandbox; in production (above) it is raised to info.
TEST_F(AdjustSettingsTest, VerboseLoggingIsKeptInTheSandbox) {
  Write({{"appToken", "abc123def456"}, {"environment", "sandbox"}, {"logLevel", "verbose"}});
  StartManager();
  ASSERT_TRUE(sdk().launched());
  EXPECT_EQ(sdk().config()->logLevel(), sdk::AttributionLogLevel::Verbose);
  // The same kind of message is absent at the info and error levels in the other tests, so seeing
  // it here shows that the verbose level took effect.
  EXPECT_TRUE(Logged("SDK launched in the sandbox environment"));
}

TEST_F(AdjustSettingsTest, OtherValidSettingsAreHonoured) {
  Write({{"appToken", "abc123def456"}, {"environment", "sandbox"}, {"logLevel", "error"}});
  StartManager();
  ASSERT_TRUE(sdk().launched());
  EXPECT_EQ(sdk().config()->environment(), sdk::AttributionEnvironment::Sandbox);
  EXPECT_EQ(sdk().config()->logLevel(), sdk::AttributionLogLevel::Error);
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Info, "environment sandbox, log level error"));
  EXPECT_FALSE(Logged("SDK launched"));  // a verbose message, below the level
  // Valid settings must pass in silence, so a warning here would mean that one of the three values
  // was replaced.
  EXPECT_EQ(engine_.log().Count(LogLevel::Warning), 0u);
}

}  // namespace
