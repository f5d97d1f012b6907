/*
 * Moves settings through three stages: the server's JSON object, the fetched values, and the
 * active values that GetValue reads. FetchAsync fills the second stage and ActivateAsync copies it
 * to the third, so a fetch alone changes nothing a reader sees. Both finish through the delivery
 * queue, which the engine module pumps from its frame hook. Once Script() is called, fetches queue
 * up for AnswerFetch, while activation keeps using the delivery queue. ConfigValue converts the
 * stored JSON to the type asked for and falls back to 0, false or empty text rather than throwing
 * on a mismatch.
 */
#include "platform/sdk/remote_config/remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/content/bounded_json.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace sdk {

namespace {
struct RemoteConfigModule : engine::EngineModule {
  RemoteConfig service;
  void OnFrameStart() override { service.Pump(); }
};

int64_t Now() { return engine::Engine::Current().clock().NowUnix(); }

std::string Lower(std::string text) {
  // The character is taken as unsigned because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
}  // namespace

int64_t ConfigValue::LongValue() const {
  if (!value_) return 0;
  const nlohmann::json& v = *value_;
  if (v.is_number_integer()) {
    // The JSON library counts unsigned numbers as integers too, so one above 9223372036854775807
    // must be caught before it is read as signed.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return 0;
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    // The range is checked before the cast, since casting a double that does not fit is undefined.
    // The lower bound itself, -2^63, fits and is let through. For example, 2.9 gives 2 and -2.9
    // gives -2.
    const double d = v.get<double>();
    // 2^63 is the first double past the 64-bit range.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return 0;
    return static_cast<int64_t>(d);
  }
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    int64_t out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be consumed: "12" gives 12, but "12a", " 12" and "+12" give 0.
    return ec == std::errc() && end == s.data() + s.size() ? out : 0;
  }
  return 0;
}

bool ConfigValue::BooleanValue() const {
  if (!value_) return false;
  const nlohmann::json& v = *value_;
  if (v.is_boolean()) return v.get<bool>();
  // The number is compared as a double, so 0.5 is true here although LongValue reads it as 0. The
  // text "2" is false, unlike the number 2.
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) {
    const std::string s = Lower(v.get<std::string>());
    return s == "true" || s == "1" || s == "yes" || s == "on";
  }
  return false;
}

std::string ConfigValue::StringValue() const {
  if (!value_) return "";
  // Text is returned directly because dump() would put it in quotes. Other kinds come back as
  // JSON, such as 5 as "5".
  if (value_->is_string()) return value_->get<std::string>();
  return value_->dump();
}

RemoteConfig& RemoteConfig::Get() { return engine::Engine::Current().Module<RemoteConfigModule>().service; }

std::optional<nlohmann::json> RemoteConfig::ReadServer(std::string& error) const {
  if (scriptedServer_) return scriptedServer_;
  std::optional<nlohmann::json> values;
  if (valuesPath_.empty()) {
    values = engine::LoadContentJson(kValuesFile);
    if (!values) error = "the content file " + std::string(kValuesFile) + " could not be read";
  } else {
    std::string text;
    const engine::ReadStatus status = engine::ReadFileBounded(valuesPath_, engine::kMaxContentFileBytes, text);
    if (status != engine::ReadStatus::Ok) {
      error = valuesPath_ + " " + engine::ReadStatusText(status, engine::kMaxContentFileBytes);
      return std::nullopt;
    }
    values = engine::ParseBoundedJson(text, engine::kMaxContentDepth, error);
    if (!values) error = valuesPath_ + ": " + error;
  }
  if (values && !values->is_object()) {
    error = (valuesPath_.empty() ? std::string(kValuesFile) : valuesPath_) + " does not hold a JSON object";
    return std::nullopt;
  }
  return values;
}

bool RemoteConfig::SetValuesFile(const std::string& path, std::string& error) {
  const std::string previous = valuesPath_;
  // ReadServer works from the member path, so the new path is put in place for a trial read and
  // the previous one restored if that fails. The values read here are discarded; a later fetch
  // reads them again.
  valuesPath_ = path;
  if (ReadServer(error)) return true;
  valuesPath_ = previous;
  return false;
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) {
  ++fetchRequests_;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  if (script_) {
    waiting_.push_back(std::move(done));
    return;
  }
  deliveries_.After(kFetchSeconds, [this, cacheExpirationSeconds, done = std::move(done)] {
    const int64_t now = Now();
    TaskStatus task = TaskStatus::Completed;
    // The cache test comes before the throttle test, and both use the time of delivery, not of the
    // request. With the last fetch at 1000 and now at 1030, an expiry of 3600 is served from the
    // cache, while an expiry of 10 is throttled until 1060. Both still end with a Completed task,
    // so callers must look at the fetch information to tell them apart.
    if (lastFetchAt_ && now - *lastFetchAt_ < std::max<double>(0, cacheExpirationSeconds)) {
      info_.lastFetchStatus = LastFetchStatus::Success;  // the cached values serve
    } else if (lastFetchAt_ && now - *lastFetchAt_ < kThrottleSeconds) {
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Throttled;
      info_.throttledEndTime = *lastFetchAt_ + kThrottleSeconds;
    } else {
      std::string error;
      if (auto server = ReadServer(error)) {
        // Clearing first makes keys the server no longer sends disappear instead of keeping their
        // old values.
        fetched_.clear();
        for (auto it = server->begin(); it != server->end(); ++it) fetched_[it.key()] = it.value();
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.fetchTime = now;
        // Only a successful read moves this time, so a retry after a failed read is not throttled
        // by the failure.
        lastFetchAt_ = now;
      } else {
        engine::Debug::LogWarning("Remote config: the server's values could not be read: " + error);
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
        task = TaskStatus::Faulted;
      }
    }
    if (done) done(task);
  });
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
  deliveries_.After(0, [this, done = std::move(done)] {
    // The comparison must precede the copy. Activating again with no new values in between reports
    // false.
    const bool changed = active_ != fetched_;
    active_ = fetched_;
    if (done) done(changed);
  });
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  const auto it = active_.find(key);
  return it == active_.end() ? ConfigValue() : ConfigValue(it->second);
}

RemoteConfig::Scripted& RemoteConfig::Script() {
  if (!script_) {
    script_.emplace(*this);
    // Simulated answers still pending are dropped, so they cannot arrive among the scripted ones.
    deliveries_.Clear();
  }
  return *script_;
}

RemoteConfig::Scripted& RemoteConfig::Scripted::SetServerValues(nlohmann::json values) {
  service_.scriptedServer_ = std::move(values);
  return *this;
}

RemoteConfig::Scripted& RemoteConfig::Scripted::AnswerFetch(TaskStatus task, LastFetchStatus status,
                                                             FetchFailureReason reason, int64_t throttledEndTime) {
  if (service_.waiting_.empty()) {
    engine::Debug::LogError("Remote config script: no fetch is waiting");
    return *this;
  }
  // The callback leaves the queue before it runs, so it can start another fetch, which then waits
  // for its own answer. The fetch information and values are updated first so that the callback
  // sees them.
  auto done = std::move(service_.waiting_.front());
  service_.waiting_.erase(service_.waiting_.begin());
  ConfigInfo& info = service_.info_;
  info.lastFetchStatus = status;
  info.lastFetchFailureReason = reason;
  info.throttledEndTime = throttledEndTime;
  if (status == LastFetchStatus::Success) {
    info.fetchTime = Now();
    service_.fetched_.clear();
    if (service_.scriptedServer_ && service_.scriptedServer_->is_object())
      for (auto it = service_.scriptedServer_->begin(); it != service_.scriptedServer_->end(); ++it)
        service_.fetched_[it.key()] = it.value();
  }
  if (done) done(task);
  return *this;
}

}  // namespace sdk
