#pragma once
// Stand-in for the analytics SDK: records every event with its ordered parameters, and
// runs the asynchronous dependency check whose continuation completes on a worker thread.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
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

// What the dependency check reports.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

class AnalyticsSdk {
 public:
  // The current engine's SDK (one per engine).
  static AnalyticsSdk& Get();

  AnalyticsSdk() = default;
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;
  ~AnalyticsSdk();  // waits for the checks still running

  // Main thread. Events are kept whether or not collection is enabled yet.
  void LogEvent(const std::string& name, AnalyticsParams params = {});
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void Clear() { events_.clear(); }
  // Every event as it is sent (the `--events` writer).
  void SetSink(std::function<void(const AnalyticsEvent&)> sink) { sink_ = std::move(sink); }

  // Starts the check from the main thread; the continuation runs on a worker thread with
  // the result, so it may only touch what is safe from any thread (collection, Engine::Post).
  // What the continuation throws is reported in the debug log on the next frame.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
  // Main thread: waits until every check started so far has run its continuation.
  void WaitForDependencyChecks();
  // What later checks report (available unless set otherwise).
  void SetDependencyStatus(DependencyStatus status) { status_.store(status); }

  // Any thread. Collection starts off until the game enables it.
  void SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_.store(enabled); }
  bool analyticsCollectionEnabled() const { return collectionEnabled_.load(); }

 private:
  std::vector<AnalyticsEvent> events_;
  std::function<void(const AnalyticsEvent&)> sink_;
  std::atomic<DependencyStatus> status_{DependencyStatus::Available};
  std::atomic<bool> collectionEnabled_{false};
  std::vector<std::thread> checks_;  // started and joined on the main thread only
};

}  // namespace sdk
