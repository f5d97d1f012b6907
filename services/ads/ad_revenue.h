#pragma once
// Ad revenue reports. Every paid impression goes twice: as an ad-revenue record to the
// attribution SDK and as the analytics event "ad_impression". Three sources feed them,
// each with its own labels: the mediation SDK, the mobile-ads SDK (app-open ad and
// adaptive banner) and the native-ad plug-in's "micros|currency" messages.
//
// Only a finite, non-negative amount in a three-letter upper-case currency is reported;
// anything else is a warning naming the message, and nothing is sent.
#include <optional>
#include <string>

namespace sdk {
struct AdInfo;
struct AdValue;
}  // namespace sdk

// The mediation SDK's revenue-paid event of any format (none: the ad information is missing).
void ReportMediationRevenue(const sdk::AdInfo* info);

// The mobile-ads SDK's paid value: the attribution record, then the analytics event.
void ReportMobileAdsRevenueRecord(const sdk::AdValue* value);
void ReportMobileAdsImpression(const sdk::AdValue* value);

// The plug-in's message, parsed without regard to the device's number format.
struct PluginRevenue {
  double amount = 0;  // micros / 1,000,000
  std::string currency;
};
std::optional<PluginRevenue> ParsePluginRevenue(const std::string& message);

enum class PluginBridge { Banner, Collap, Inter };
void ReportPluginRevenue(PluginBridge bridge, const std::string& message);

// A three-letter upper-case currency code ("USD", "EUR").
bool IsCurrencyCode(const std::string& code);
