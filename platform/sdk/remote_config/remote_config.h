#pragma once
// Stand-in for the remote-configuration service: a fetch with a cache expiry that ends
// on a later frame, the last fetch's status (success, pending, throttled until a time,
// error), activation of the fetched values, and typed reads of the activated ones.
//
// The "server" is a settings file: a JSON object of key to number, bool or text
// (content/settings/remote.json, or another file named with `SetValuesFile`). A fetch
// within the throttle window of the previous one is throttled.
//
// Scripted mode (tests): `Script()` makes fetches wait until the test answers them with
// `AnswerFetch`, which ends the oldest one at once; activation still ends a frame later.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/common/deliveries.h"

namespace sdk {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class TaskStatus { Completed, Faulted, Canceled };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  int64_t throttledEndTime = 0;  // unix seconds
  int64_t fetchTime = 0;         // unix seconds of the last successful fetch
};

// One value as the service hands it out; an absent key reads as 0, false and "".
class ConfigValue {
 public:
  ConfigValue() = default;
  explicit ConfigValue(nlohmann::json value) : value_(std::move(value)) {}
  bool present() const { return value_.has_value(); }
  // Whole numbers as they are; fractions cut toward zero; texts of digits parsed;
  // anything else (and what no 64-bit number holds) reads as 0.
  int64_t LongValue() const;
  // Bools as they are; numbers other than 0; texts "true", "1", "yes", "on" (any case).
  bool BooleanValue() const;
  std::string StringValue() const;

 private:
  std::optional<nlohmann::json> value_;
};

class RemoteConfig {
 public:
  static constexpr const char* kValuesFile = "settings/remote.json";
  static constexpr double kFetchSeconds = 0.6;        // real seconds a simulated fetch takes
  static constexpr int64_t kThrottleSeconds = 60;     // a second fetch sooner is throttled

  // The current engine's service (one per engine).
  static RemoteConfig& Get();

  // Where later fetches read the server's values: a file path outside the content; none
  // for the content's own file. False (with the reason in `error`) when it cannot be read.
  bool SetValuesFile(const std::string& path, std::string& error);

  // Ends on a later frame with the task's status; the fetch information tells the rest.
  void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskStatus)> done);
  const ConfigInfo& info() const { return info_; }
  // Makes the last fetched values the active ones; ends on a later frame with true when
  // anything changed.
  void ActivateAsync(std::function<void(bool)> done);
  ConfigValue GetValue(const std::string& key) const;

  int fetchRequests() const { return fetchRequests_; }

  class Scripted {
   public:
    explicit Scripted(RemoteConfig& service) : service_(service) {}
    // Ends the oldest waiting fetch: its status, the fetch information it leaves, and on a
    // successful fetch the values the server sent.
    Scripted& AnswerFetch(TaskStatus task, LastFetchStatus status,
                          FetchFailureReason reason = FetchFailureReason::Invalid, int64_t throttledEndTime = 0);
    Scripted& SetServerValues(nlohmann::json values);
    int waitingFetches() const { return static_cast<int>(service_.waiting_.size()); }

   private:
    RemoteConfig& service_;
  };
  Scripted& Script();

  // Engine module hook.
  void Pump() { deliveries_.Pump(); }

 private:
  std::optional<nlohmann::json> ReadServer(std::string& error) const;

  std::string valuesPath_;  // empty: the content file
  std::optional<nlohmann::json> scriptedServer_;
  std::map<std::string, nlohmann::json> fetched_, active_;
  ConfigInfo info_;
  std::optional<int64_t> lastFetchAt_;
  int fetchRequests_ = 0;
  std::vector<std::function<void(TaskStatus)>> waiting_;  // scripted fetches
  std::optional<Scripted> script_;
  Deliveries deliveries_{"Remote config"};
};

}  // namespace sdk
