// Revenue reports of the three sources: the attribution record and the "ad_impression"
// parameters in order, and the plug-in's "micros|currency" messages good and bad.
#include "services/ads/ad_revenue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sdk/attribution/attribution_sdk.h"
#include "tests/services/ads/ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using sdk::AdFormat;
using Param = std::pair<std::string, sdk::AnalyticsValue>;

// Walks the events from newest to oldest, so the result is the latest impression even when other
// events were logged after it. Null means none was sent. The pointer aims into the SDK's own list,
// so read it before logging more.
const sdk::AnalyticsEvent* LastImpression() {
  const auto& events = sdk::AnalyticsSdk::Get().events();
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->name == "ad_impression") return &*it;
  return nullptr;
}

const std::vector<sdk::AttributionAdRevenue>& Records() { return sdk::AttributionSdk::Get().adRevenues(); }

class RevenueTest : public AdsFixture {
 protected:
  // Boot() settles the consent from the stored grant, and StartSdks() then lets the first load
  // requests go out. The tests answer those requests with Loaded(), so the order matters.
  void SetUp() override {
    Boot();
    StartSdks();
  }
};

// The three formats run one after another in a single test, so records and events pile up. Each
// pass therefore looks at the newest entry only, and the totals at the end catch a format that was
// reported twice.
TEST_F(RevenueTest, AMediationImpressionOfEveryFormat) {
  for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
    ads().Loaded(format, format == AdFormat::Banner ? 0.0 : 0.0125, "Pinecrest Media");
    // The two full-screen formats are shown before their revenue arrives. The banner gets no show
    // call here, because its paid event alone must be enough for a report.
    if (format == AdFormat::Interstitial) manager().ShowInterstitial();
    if (format == AdFormat::Rewarded) manager().ShowRewarded([](bool) {});
    ads().RevenuePaid(format);
    // back() on an empty vector is undefined, so a missing record has to stop the test here.
    ASSERT_FALSE(Records().empty());
    const auto& r = Records().back();
    const double value = format == AdFormat::Banner ? 0.0 : 0.0125;  // a revenue of 0 is reported too
    EXPECT_EQ(r.source, "applovin_max_sdk");
    EXPECT_EQ(r.revenue, value);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.adRevenueNetwork, "Pinecrest Media");
    EXPECT_EQ(r.adRevenueUnit, format == AdFormat::Interstitial ? manager().interstitialAdUnitId
                               : format == AdFormat::Rewarded   ? manager().rewardedAdsAdUnitId
                                                                : manager().bannerAdUnitId);
    const auto* e = LastImpression();
    ASSERT_TRUE(e);
    // Comparing whole vectors checks names, values, order and count together, so a swapped or
    // extra parameter fails as well as a wrong one.
    const std::vector<Param> expected = {{"ad_platform", std::string("Applovin")},
                                         {"ad_source", std::string("Pinecrest Media")},
                                         {"ad_unit_name", *r.adRevenueUnit},
                                         {"ad_format", std::string(sdk::AdFormatLabel(format))},
                                         {"currency", std::string("USD")},
                                         {"value", value}};
    EXPECT_EQ(e->params, expected);
    // Closes the full-screen ad before the next format takes its turn. A banner has no close to
    // report.
    if (format != AdFormat::Banner) ads().Hidden(format);
  }
  EXPECT_EQ(Records().size(), 3u);
  EXPECT_EQ(Events("ad_impression"), 3);
}

// Calls the handler directly with inputs that hold no usable amount: a negative sum, no info at
// all and NaN.
TEST_F(RevenueTest, MissingOrNegativeMediationRevenueSendsNothing) {
  sdk::AdInfo info;
  info.revenue = -0.01;
  manager().OnAdRevenuePaidEvent("unit", &info);
  manager().OnAdRevenuePaidEvent("unit", nullptr);
  // Every ordered comparison with NaN is false, so a plain "less than 0" test would let it
  // through. It needs a case of its own.
  info.revenue = std::numeric_limits<double>::quiet_NaN();
  manager().OnAdRevenuePaidEvent("unit", &info);
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(Events("ad_impression"), 0);
}

TEST_F(RevenueTest, TheAppOpenAdAndTheAdaptiveBannerReportAsAppOpenInTheirOwnCurrency) {
  mobile().AppOpenLoaded();
  manager().CheckAndShowAppOpenAd();
  mobile().AppOpenPaid(123456, "USD");
  manager().LoadBannerAd();
  mobile().BannerLoaded().BannerPaid(2500000, "EUR");
  ASSERT_EQ(Records().size(), 2u);
  // The expected amounts repeat the arithmetic in float and widen afterwards. 123456 micros
  // computed this way is the float nearest to 0.123456, not the double 0.123456, and the
  // comparison below is exact.
  const double amounts[] = {static_cast<double>(123456.f * 1e-6f), static_cast<double>(2500000.f * 1e-6f)};
  const char* currencies[] = {"USD", "EUR"};
  const auto& events = sdk::AnalyticsSdk::Get().events();
  std::vector<const sdk::AnalyticsEvent*> impressions;
  // Collects the impressions in the order they were sent, so index i here belongs to the same
  // payment as Records()[i].
  for (const auto& e : events)
    if (e.name == "ad_impression") impressions.push_back(&e);
  ASSERT_EQ(impressions.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Records()[i].source, "admob_sdk");
    EXPECT_EQ(Records()[i].revenue, amounts[i]);
    EXPECT_EQ(Records()[i].currency, currencies[i]);
    // This source leaves the network empty, unlike the mediation records, which name the network
    // that paid.
    EXPECT_FALSE(Records()[i].adRevenueNetwork);
    const std::vector<Param> expected = {{"ad_source", std::string("admob")},
                                         {"ad_format", std::string("app_open")},
                                         {"currency", std::string(currencies[i])},
                                         {"value", amounts[i]}};
    EXPECT_EQ(impressions[i]->params, expected);
  }
}

TEST_F(RevenueTest, AMobileAdsValueThatIsNoSumIsDropped) {
  // A null value is dropped without a log line: the four warnings counted below all come from the
  // two bad values that follow.
  manager().ReportAdmobRevenue(nullptr);
  sdk::AdValue negative{-5, "USD"}, badCurrency{5, "usd"};
  manager().ReportAdmobRevenue(&negative);
  manager().ReportAdmobRevenue(&badCurrency);
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(Events("ad_impression"), 0);
  EXPECT_EQ(engine_.log().Count(engine::LogLevel::Warning), 4u);  // two sends for each
}

// ---- the plug-in's messages ----

struct MessageCase {
  const char* name;
  const char* message;
  // Empty when the message must be rejected. The currency is then not looked at.
  std::optional<double> amount;
  const char* currency;
};

// GoogleTest finds this through the argument's namespace and prints the case by name when it
// fails, instead of dumping its bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// The amount is micros, so "1500000|EUR" becomes 1500000 / 1000000 = 1.5. A decimal point is
// accepted, as in 1500000.5, which gives 1.5000005, but a decimal comma, a sign, an exponent or a
// leading space rejects the whole message. The currency must be exactly three capital letters.
const MessageCase kMessages[] = {
    {"OneAndAHalfMillionMicros", "1500000|EUR", 1.5, "EUR"},
    {"ZeroMicros", "0|USD", 0.0, "USD"},
    {"AFractionOfAMicro", "1500000.5|USD", 1.5000005, "USD"},
    {"CommaDecimal", "1500000,5|EUR", {}, ""},
    {"Negative", "-1500000|USD", {}, ""},
    {"NotANumber", "NaN|USD", {}, ""},
    {"Infinite", "inf|USD", {}, ""},
    {"Exponent", "1.5e6|USD", {}, ""},
    {"Spaces", " 1500000|USD", {}, ""},
    {"NoAmount", "|USD", {}, ""},
    {"NoBar", "1500000", {}, ""},
    {"TwoBars", "1500000|EUR|x", {}, ""},
    {"EmptyCurrency", "1500000|", {}, ""},
    {"LowerCaseCurrency", "1500000|eur", {}, ""},
    {"FourLetterCurrency", "1500000|EURO", {}, ""},
    {"ADigitInTheCurrency", "1500000|EU1", {}, ""},
};

// WithParamInterface adds only GetParam(), so the fixture keeps a single ::testing::Test base, the
// one it has through RevenueTest.
class PluginMessage : public RevenueTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(PluginMessage, IsReportedOnlyWhenItIsASum) {
  const MessageCase& c = GetParam();
  auto bridge = engine::GameObject::Create("NativeInterstitial")->AddComponent<NativeInterstitial>();
  bridge->OnAdPaidEvent(c.message);
  EXPECT_TRUE(Logged("On Ad Paid Event Inter"));
  // A rejected message must leave no trace in either report, yet still be quoted in a warning. The
  // return keeps the checks below for cases that have an amount.
  if (!c.amount) {
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(Events("ad_impression"), 0);
    EXPECT_TRUE(engine_.log().Contains(engine::LogLevel::Warning,
                                       std::string("OnAdPaidEvent received malformed message: ") + c.message));
    return;
  }
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].source, "admob_sdk");
  EXPECT_DOUBLE_EQ(*Records()[0].revenue, *c.amount);
  EXPECT_EQ(Records()[0].currency, c.currency);
  // These messages carry no ad source or format, so the event has three parameters where the other
  // two sources send more.
  const std::vector<Param> expected = {
      {"ad_platform", std::string("nativeAd")}, {"currency", std::string(c.currency)}, {"value", *c.amount}};
  ASSERT_TRUE(LastImpression());
  EXPECT_EQ(LastImpression()->params, expected);
  EXPECT_TRUE(Logged("Inter Value:"));
}

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, PluginMessage, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

// Both messages are well formed, and the count of 2 proves they were accepted. The missing "Inter
// Value:" line is thus down to the kind of bridge and not to a rejected message.
TEST_F(RevenueTest, EachBridgeNamesItselfAndOnlyTheFullScreenOneLogsTheValue) {
  auto banner = engine::GameObject::Create("NativeBanner")->AddComponent<NativeBanner>();
  auto collap = engine::GameObject::Create("NativeCollap")->AddComponent<NativeCollap>();
  banner->OnAdPaidEvent("2000|USD");
  collap->OnAdPaidEvent("3000|USD");
  EXPECT_TRUE(Logged("On Ad Paid Event Banner"));
  EXPECT_TRUE(Logged("On Ad Paid Event Collap"));
  EXPECT_FALSE(Logged("Inter Value:"));
  EXPECT_EQ(Records().size(), 2u);
}

TEST_F(RevenueTest, AHostileMessageIsShownCutAndWithoutControlCharacters) {
  // 503 characters in all. The part after the bar is a line break and 500 letters, which is no
  // currency, so the message takes the rejected path that quotes it.
  const std::string message = std::string("1|\n") + std::string(500, 'A');
  auto bridge = engine::GameObject::Create("NativeBanner")->AddComponent<NativeBanner>();
  bridge->OnAdPaidEvent(message);
  // Checks every entry in the log, not just the warning, so the text cannot slip out whole through
  // another line.
  for (const auto& e : engine_.log().entries()) {
    EXPECT_EQ(e.message.find('\n'), std::string::npos);
    EXPECT_LT(e.message.size(), 300u);
  }
  EXPECT_TRUE(Records().empty());
}

}  // namespace
