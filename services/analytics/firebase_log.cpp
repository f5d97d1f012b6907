/*
 * Sends named events to the analytics SDK and mirrors them in the debug log, and runs the SDK's
 * dependency check, whose result arrives on a worker thread.
 */
#include "services/analytics/firebase_log.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/sdk/analytics/analytics_sdk.h"

void FirebaseLog::LogEvent(const std::string& content) {
  sdk::AnalyticsSdk::Get().LogEvent(content);
  engine::Debug::Log(content);
}

void FirebaseLog::Send(const std::string& content) {
  if (ins)
    ins->LogEvent(content);
  else
    engine::Debug::LogWarning("Analytics: no logger in the scene for " + content);
}

void FirebaseLog::CheckDependencies() {
  sdk::AnalyticsSdk& analytics = sdk::AnalyticsSdk::Get();
  engine::Engine& engine = engine::Engine::Current();
  // Runs on the worker: only the SDK's thread-safe switch and the engine's dispatcher.
  analytics.CheckAndFixDependenciesAsync([&analytics, &engine](sdk::DependencyStatus status) {
    // Comes before the status test, so collection is switched on even when the dependencies are
    // not available.
    analytics.SetAnalyticsCollectionEnabled(true);
    if (status == sdk::DependencyStatus::Available) return;
    const std::string name = sdk::DependencyStatusName(status);
    // The name is copied into the closure, which may run after this callback has returned.
    engine.Post([name] { engine::Debug::LogError("Could not resolve all analytics dependencies: " + name); });
  });
}
