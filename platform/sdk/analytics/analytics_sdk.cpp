#include "platform/sdk/analytics/analytics_sdk.h"

#include "platform/engine/core/engine.h"

namespace sdk {

namespace {
struct AnalyticsModule : engine::EngineModule {
  AnalyticsSdk sdk;
};
}  // namespace

AnalyticsSdk& AnalyticsSdk::Get() { return engine::Engine::Current().Module<AnalyticsModule>().sdk; }

void AnalyticsSdk::LogEvent(const std::string& name, AnalyticsParams params) {
  events_.push_back({engine::Engine::Current().time(), name, std::move(params)});
  if (sink_) sink_(events_.back());
}

}  // namespace sdk
