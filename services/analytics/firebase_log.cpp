#include "services/analytics/firebase_log.h"

#include "platform/engine/log/debug_log.h"
#include "platform/sdk/analytics/analytics_sdk.h"

void FirebaseLog::LogEvent(const std::string& content) {
  sdk::AnalyticsSdk::Get().LogEvent(content);
  engine::Debug::Log(content);
}
