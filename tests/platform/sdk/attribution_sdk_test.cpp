/*
 * Drives the attribution SDK from configuration to delivery: a fixture builds configurations whose
 * delegates append to two vectors, and the tests launch with them, fire links or log lines and
 * compare what arrived. Delivery depends on order, since a link fired before launch reaches no
 * one, and on the log level of the latest launch. Ad revenue records take a separate path: they
 * are tracked without a launch and read back from the SDK's list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/sdk/attribution/attribution_sdk.h"

namespace {

using sdk::AttributionConfig;
using sdk::AttributionEnvironment;
using sdk::AttributionLogLevel;

class AttributionSdkTest : public ::testing::Test {
 protected:
  AttributionConfig Config(const std::string& token, AttributionLogLevel level) {
    AttributionConfig config(token, AttributionEnvironment::Production);
    config.SetLogLevel(level);
    config.SetLogDelegate([this](const std::string& m) { logs_.push_back(m); });
    config.SetDeferredDeeplinkDelegate([this](const std::optional<std::string>& link) {
      links_.push_back(link.value_or("<none>"));
    });
    return config;
  }

  // Members are initialised in declaration order, so the engine exists by the time the next member
  // calls Get().
  engine::Engine engine_;
  sdk::AttributionSdk& sdk_ = sdk::AttributionSdk::Get();
  std::vector<std::string> logs_;
  std::vector<std::string> links_;
};

TEST_F(AttributionSdkTest, LaunchKeepsTheConfigurationAndDeliversReportsToItsDelegates) {
  sdk_.FireDeferredDeeplink(std::string("before://launch"));
  EXPECT_TRUE(links_.empty());  // nothing is delivered before launch

  sdk_.Launch(Config("abcdef123456", AttributionLogLevel::Verbose));
  ASSERT_TRUE(sdk_.launched());
  EXPECT_EQ(sdk_.config()->appToken(), "abcdef123456");
  EXPECT_EQ(sdk_.config()->environment(), AttributionEnvironment::Production);
  EXPECT_EQ(sdk_.config()->logLevel(), AttributionLogLevel::Verbose);
  // The configuration carries both a log and a deeplink callback, yet the count is 1, so the two
  // are not both counted.
  EXPECT_EQ(sdk_.config()->delegateCount(), 1);
  EXPECT_EQ(sdk_.launchCount(), 1);

  sdk_.FireDeferredDeeplink(std::string("game://level"));
  sdk_.FireDeferredDeeplink(std::nullopt);
  EXPECT_EQ(links_, (std::vector<std::string>{"game://level", "<none>"}));
  ASSERT_FALSE(logs_.empty());
  EXPECT_EQ(logs_.back(), "SDK launched in the production environment");
}

TEST_F(AttributionSdkTest, AConfigurationWithoutATokenIsRefused) {
  sdk_.Launch(Config("", AttributionLogLevel::Verbose));
  EXPECT_FALSE(sdk_.launched());
  // The refusal is reported through the log delegate of the very configuration that was refused.
  EXPECT_EQ(logs_, (std::vector<std::string>{"Missing App Token"}));
}

TEST_F(AttributionSdkTest, LogMessagesBelowTheLevelAreNotPassedOn) {
  sdk_.Launch(Config("abcdef123456", AttributionLogLevel::Warn));
  EXPECT_TRUE(logs_.empty());  // the launch line is verbose
  sdk_.EmitLog(AttributionLogLevel::Info, "info");
  sdk_.EmitLog(AttributionLogLevel::Error, "error");
  EXPECT_EQ(logs_, (std::vector<std::string>{"error"}));

  // Launching again puts the new level in force. `logs_` still holds just "error" afterwards, so
  // neither this launch nor the Assert message got past Suppress.
  sdk_.Launch(Config("abcdef123456", AttributionLogLevel::Suppress));
  sdk_.EmitLog(AttributionLogLevel::Assert, "assert");
  EXPECT_EQ(logs_.size(), 1u);
}

TEST_F(AttributionSdkTest, KeepsAdRevenueRecordsWithTheFieldsTheSenderSet) {
  sdk::AttributionAdRevenue mediation("applovin_max_sdk");
  // Zero is a legitimate revenue: the record is kept, not dropped as empty.
  mediation.SetRevenue(0.0, "USD");
  mediation.adRevenueNetwork = "Network";
  mediation.adRevenueUnit = "unit-1";
  mediation.adRevenuePlacement = "Home";
  sdk_.TrackAdRevenue(mediation);
  sdk::AttributionAdRevenue plugin("admob_sdk");
  plugin.SetRevenue(1.5, "EUR");
  sdk_.TrackAdRevenue(plugin);

  ASSERT_EQ(sdk_.adRevenues().size(), 2u);
  const auto& a = sdk_.adRevenues()[0];
  EXPECT_EQ(a.source, "applovin_max_sdk");
  EXPECT_EQ(a.revenue, 0.0);
  EXPECT_EQ(a.adRevenuePlacement, "Home");
  const auto& b = sdk_.adRevenues()[1];
  EXPECT_EQ(b.currency, "EUR");
  EXPECT_EQ(b.revenue, 1.5);
  // Fields the sender left alone stay unset, and nothing carries over from the record tracked
  // before.
  EXPECT_FALSE(b.adRevenueNetwork.has_value());
  EXPECT_FALSE(b.adRevenueUnit.has_value());
}

}  // namespace
