#pragma once
// Stand-in for the attribution SDK: records the configuration it is launched with, its log
// level, log callback and six report callbacks, and the ad-revenue records it is sent.
// Tests fire each report with the fields they choose; reports arrive on the main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
const char* AttributionEnvironmentName(AttributionEnvironment environment);
const char* AttributionLogLevelName(AttributionLogLevel level);

// The reports. A field the SDK did not fill is none.
struct AttributionEventSuccess {
  std::optional<std::string> message, timestamp, adid, eventToken, callbackId;
  std::optional<nlohmann::json> jsonResponse;
};
struct AttributionEventFailure {
  std::optional<std::string> message, timestamp, adid, eventToken, callbackId;
  std::optional<nlohmann::json> jsonResponse;
  bool willRetry = false;
};
struct AttributionSessionSuccess {
  std::optional<std::string> message, timestamp, adid;
  std::optional<nlohmann::json> jsonResponse;
};
struct AttributionSessionFailure {
  std::optional<std::string> message, timestamp, adid;
  std::optional<nlohmann::json> jsonResponse;
  bool willRetry = false;
};
struct AttributionData {
  std::optional<std::string> trackerName, trackerToken, network, campaign, adgroup, creative, clickLabel, adid;
};

class AttributionConfig {
 public:
  AttributionConfig(std::string appToken, AttributionEnvironment environment)
      : appToken_(std::move(appToken)), environment_(environment) {}

  const std::string& appToken() const { return appToken_; }
  AttributionEnvironment environment() const { return environment_; }

  void SetLogLevel(AttributionLogLevel level) { logLevel_ = level; }
  AttributionLogLevel logLevel() const { return logLevel_; }
  void SetLogDelegate(std::function<void(const std::string&)> fn) { logDelegate_ = std::move(fn); }

  void SetEventSuccessDelegate(std::function<void(const AttributionEventSuccess&)> fn) {
    eventSuccess_ = std::move(fn);
  }
  void SetEventFailureDelegate(std::function<void(const AttributionEventFailure&)> fn) {
    eventFailure_ = std::move(fn);
  }
  void SetSessionSuccessDelegate(std::function<void(const AttributionSessionSuccess&)> fn) {
    sessionSuccess_ = std::move(fn);
  }
  void SetSessionFailureDelegate(std::function<void(const AttributionSessionFailure&)> fn) {
    sessionFailure_ = std::move(fn);
  }
  // The link, or none when the SDK reports a deferred deep link without one.
  void SetDeferredDeeplinkDelegate(std::function<void(const std::optional<std::string>&)> fn) {
    deferredDeeplink_ = std::move(fn);
  }
  void SetAttributionChangedDelegate(std::function<void(const AttributionData&)> fn) {
    attributionChanged_ = std::move(fn);
  }

  // Which delegates are set (for tests).
  bool hasLogDelegate() const { return static_cast<bool>(logDelegate_); }
  int delegateCount() const;

 private:
  friend class AttributionSdk;
  std::string appToken_;
  AttributionEnvironment environment_;
  AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
  std::function<void(const std::string&)> logDelegate_;
  std::function<void(const AttributionEventSuccess&)> eventSuccess_;
  std::function<void(const AttributionEventFailure&)> eventFailure_;
  std::function<void(const AttributionSessionSuccess&)> sessionSuccess_;
  std::function<void(const AttributionSessionFailure&)> sessionFailure_;
  std::function<void(const std::optional<std::string>&)> deferredDeeplink_;
  std::function<void(const AttributionData&)> attributionChanged_;
};

// An ad-revenue record: a source given when it is made, then the fields the sender sets.
struct AttributionAdRevenue {
  explicit AttributionAdRevenue(std::string source_) : source(std::move(source_)) {}
  void SetRevenue(double amount, std::string currencyCode) {
    revenue = amount;
    currency = std::move(currencyCode);
  }

  std::string source;
  std::optional<double> revenue;
  std::optional<std::string> currency;
  std::optional<std::string> adRevenueNetwork, adRevenueUnit, adRevenuePlacement;
};

class AttributionSdk {
 public:
  // The current engine's SDK (one per engine).
  static AttributionSdk& Get();

  // Starts the SDK with the configuration (kept for tests). A configuration without an app
  // token is refused with an error through the log delegate.
  void Launch(const AttributionConfig& config);
  bool launched() const { return launched_.has_value(); }
  const std::optional<AttributionConfig>& config() const { return launched_; }
  int launchCount() const { return launchCount_; }

  void TrackAdRevenue(const AttributionAdRevenue& record) { adRevenues_.push_back(record); }
  const std::vector<AttributionAdRevenue>& adRevenues() const { return adRevenues_; }

  // A message from the SDK itself, passed to the log delegate when its level is shown.
  void EmitLog(AttributionLogLevel level, const std::string& message) const;

  // Reports, delivered to the launched configuration's delegates (nothing before launch).
  void FireEventSuccess(const AttributionEventSuccess& data) const;
  void FireEventFailure(const AttributionEventFailure& data) const;
  void FireSessionSuccess(const AttributionSessionSuccess& data) const;
  void FireSessionFailure(const AttributionSessionFailure& data) const;
  void FireDeferredDeeplink(const std::optional<std::string>& link) const;
  void FireAttributionChanged(const AttributionData& data) const;

 private:
  std::optional<AttributionConfig> launched_;
  int launchCount_ = 0;
  std::vector<AttributionAdRevenue> adRevenues_;
};

}  // namespace sdk
