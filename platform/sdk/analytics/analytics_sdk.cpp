/*
 * Keeps a per-engine record of events and runs dependency checks on their own threads. LogEvent
 * stamps an event with engine time, stores it and hands the stored copy to the sink. A check reads
 * the status on the calling thread and passes it to the continuation on a new thread, whose
 * failures come back through Engine::Post. The threads collect in checks_ until
 * WaitForDependencyChecks joins them, as the destructor does.
 */
#include "platform/sdk/analytics/analytics_sdk.h"

#include <exception>
#include <system_error>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace sdk {

namespace {
struct AnalyticsModule : engine::EngineModule {
  AnalyticsSdk sdk;
};
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

AnalyticsSdk& AnalyticsSdk::Get() { return engine::Engine::Current().Module<AnalyticsModule>().sdk; }

AnalyticsSdk::~AnalyticsSdk() { WaitForDependencyChecks(); }

void AnalyticsSdk::LogEvent(const std::string& name, AnalyticsParams params) {
  events_.push_back({engine::Engine::Current().time(), name, std::move(params)});
  // The sink gets a reference into events_, good only until the list next grows or is cleared.
  if (sink_) sink_(events_.back());
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  // The engine outlives the worker: the SDK belongs to one of its modules and joins first.
  engine::Engine& engine = engine::Engine::Current();
  // Read before the thread starts, so a later SetDependencyStatus doesn't change this check's
  // answer.
  const DependencyStatus status = status_.load();
  auto work = [&engine, status, continuation = std::move(continuation)] {
    if (!continuation) return;
    // An exception leaving a thread's function would end the process through std::terminate.
    try {
      continuation(status);
    } catch (const std::exception& e) {
      // Copied because the exception is gone by the time the posted call runs.
      std::string what = e.what();
      engine.Post([what] { engine::Debug::LogError("Analytics dependency check continuation failed: " + what); });
    } catch (...) {
      engine.Post([] { engine::Debug::LogError("Analytics dependency check continuation failed"); });
    }
  };
  try {
    checks_.emplace_back(std::move(work));
  } catch (const std::system_error& e) {
    engine::Debug::LogError(std::string("Analytics dependency check could not start: ") + e.what());
  }
}

void AnalyticsSdk::WaitForDependencyChecks() {
  for (auto& check : checks_)
    if (check.joinable()) check.join();
  checks_.clear();
}

}  // namespace sdk
