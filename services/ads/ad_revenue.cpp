/*
 * Checks the amount an ad source says it paid, then builds reports with that source's own labels.
 * Mediation and plug-in revenue leave through Send, which makes both reports in one call; for the
 * mobile-ads SDK the two halves are separate functions, and a caller must use both to get both.
 * Mobile-ads and plug-in values come in as micros and are scaled to whole currency units here,
 * while mediation revenue is passed on as it is.
 */
#include "services/ads/ad_revenue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "platform/engine/log/debug_log.h"
#include "platform/sdk/ads/ad_types.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "platform/sdk/attribution/attribution_sdk.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"

namespace {

using engine::Debug;

constexpr const char* kImpression = "ad_impression";
constexpr const char* kMediationSource = "applovin_max_sdk";
constexpr const char* kMobileAdsSource = "admob_sdk";
constexpr size_t kShownMessageBytes = 120;

// Zero passes; NaN, infinities and negative sums do not.
bool Reportable(double amount) { return std::isfinite(amount) && amount >= 0; }

// A message as it may be shown in the log: control characters replaced, cut short.
std::string Shown(const std::string& message) {
  std::string out = message.substr(0, kShownMessageBytes);
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and turn
  // into '?'.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  if (message.size() > kShownMessageBytes) out += "...";
  return out;
}

bool Digits(const std::string& s, size_t from, size_t to) {
  // An empty range fails, which is what rejects ".5" and "5." in ParseAmount. The caller must keep
  // `to` within the string.
  return to > from && std::all_of(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(to),
                                  [](char c) { return c >= '0' && c <= '9'; });
}

// Digits with an optional fraction after a point ("1500000", "1500000.5"); no sign,
// exponent, comma or space.
std::optional<double> ParseAmount(const std::string& text) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos ? !Digits(text, 0, text.size())
                               : !Digits(text, 0, dot) || !Digits(text, dot + 1, text.size()))
    return std::nullopt;
  double value = 0;
  // from_chars ignores the locale, but alone it would take "-5" or "inf"; the digit check above
  // rules these out. A number too large for a double comes back as an error.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void Send(sdk::AttributionAdRevenue record, sdk::AnalyticsParams params) {
  sdk::AttributionSdk::Get().TrackAdRevenue(record);
  sdk::AnalyticsSdk::Get().LogEvent(kImpression, std::move(params));
}

// The mobile-ads amount: micros as a float times the float 1e-6.
std::optional<double> MobileAdsAmount(const sdk::AdValue* value) {
  if (!value) return std::nullopt;
  // 1500000 micros give 1.5. A float holds every whole number only up to 16777216, so larger
  // counts can be rounded before scaling.
  const double amount = static_cast<double>(static_cast<float>(value->valueMicros) * 1e-6f);
  if (!Reportable(amount) || !IsCurrencyCode(value->currencyCode)) {
    Debug::LogWarning("Mobile-ads paid value dropped: " + std::to_string(value->valueMicros) + " micros in '" +
                      Shown(value->currencyCode) + "'");
    return std::nullopt;
  }
  return amount;
}

const char* BridgeLine(PluginBridge bridge) {
  switch (bridge) {
    case PluginBridge::Banner:
      return "On Ad Paid Event Banner";
    case PluginBridge::Collap:
      return "On Ad Paid Event Collap";
    case PluginBridge::Inter:
      return "On Ad Paid Event Inter";
  }
  // Reached only by a value outside the enum, which is logged as a banner.
  return "On Ad Paid Event Banner";
}

}  // namespace

bool IsCurrencyCode(const std::string& code) {
  return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void ReportMediationRevenue(const sdk::AdInfo* info) {
  // Missing information is dropped without a warning, unlike a bad amount.
  if (!info) return;
  if (!Reportable(info->revenue)) {
    Debug::LogWarning("Mediation revenue dropped for a " + info->formatLabel + " impression: not a sum");
    return;
  }
  sdk::AttributionAdRevenue record(kMediationSource);
  record.SetRevenue(info->revenue, "USD");
  record.adRevenueNetwork = info->networkName;
  record.adRevenueUnit = info->adUnitIdentifier;
  record.adRevenuePlacement = info->placement;
  Send(std::move(record), {{"ad_platform", std::string("Applovin")},
                           {"ad_source", info->networkName},
                           {"ad_unit_name", info->adUnitIdentifier},
                           {"ad_format", info->formatLabel},
                           {"currency", std::string("USD")},
                           {"value", info->revenue}});
}

void ReportMobileAdsRevenueRecord(const sdk::AdValue* value) {
  const auto amount = MobileAdsAmount(value);
  if (!amount) return;
  sdk::AttributionAdRevenue record(kMobileAdsSource);
  record.SetRevenue(*amount, value->currencyCode);
  sdk::AttributionSdk::Get().TrackAdRevenue(record);
}

void ReportMobileAdsImpression(const sdk::AdValue* value) {
  // Checks the value on its own, so a bad one passed to both mobile-ads functions is warned about
  // twice.
  const auto amount = MobileAdsAmount(value);
  if (!amount) return;
  sdk::AnalyticsSdk::Get().LogEvent(kImpression, {{"ad_source", std::string("admob")},
                                                  {"ad_format", std::string("app_open")},
                                                  {"currency", value->currencyCode},
                                                  {"value", *amount}});
}

std::optional<PluginRevenue> ParsePluginRevenue(const std::string& message) {
  const size_t bar = message.find('|');
  // Returns nullopt so that each failed check can log its reason and leave in one statement.
  auto malformed = [&message](const char* why) {
    Debug::LogWarning("OnAdPaidEvent received malformed message: " + Shown(message) + " (" + why + ")");
    return std::nullopt;
  };
  // Exactly one bar is accepted: "1500000|USD" gives 1.5 and USD, while "1500000|USD|x" is
  // refused.
  if (bar == std::string::npos || message.find('|', bar + 1) != std::string::npos)
    return malformed("not micros|currency");
  const auto micros = ParseAmount(message.substr(0, bar));
  if (!micros) return malformed("the amount is not a number of micros");
  const std::string currency = message.substr(bar + 1);
  if (!IsCurrencyCode(currency)) return malformed("the currency is not a three-letter code");
  return PluginRevenue{*micros / 1000000.0, currency};
}

void ReportPluginRevenue(PluginBridge bridge, const std::string& message) {
  // Logged before parsing, so the line appears for a malformed message too.
  Debug::Log(BridgeLine(bridge));
  const auto revenue = ParsePluginRevenue(message);
  if (!revenue) return;
  sdk::AttributionAdRevenue record(kMobileAdsSource);
  record.SetRevenue(revenue->amount, revenue->currency);
  Send(std::move(record), {{"ad_platform", std::string("nativeAd")},
                           {"currency", revenue->currency},
                           {"value", revenue->amount}});
  if (bridge == PluginBridge::Inter) Debug::Log("Inter Value:" + std::to_string(revenue->amount));
}
