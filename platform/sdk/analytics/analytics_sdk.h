#pragma once
// Stand-in for the analytics SDK: records every event with its ordered parameters.
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

using AnalyticsValue = std::variant<long long, double, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
  double time;  // game seconds
  std::string name;
  AnalyticsParams params;
};

class AnalyticsSdk {
 public:
  static AnalyticsSdk& Get();

  void LogEvent(const std::string& name, AnalyticsParams params = {});
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void Clear() { events_.clear(); }
  // Every event as it is sent (the `--events` writer).
  void SetSink(std::function<void(const AnalyticsEvent&)> sink) { sink_ = std::move(sink); }

 private:
  std::vector<AnalyticsEvent> events_;
  std::function<void(const AnalyticsEvent&)> sink_;
};

}  // namespace sdk
