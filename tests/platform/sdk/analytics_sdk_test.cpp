/*
 * Exercises the analytics SDK through a live engine: logged events are read back both from the
 * stored list and from a sink callback, while dependency checks hand a status to a continuation on
 * a worker thread. Each test builds its own engine before it takes the shared SDK object. A test
 * that reads what a continuation wrote must first wait for the worker, by joining or by letting
 * the engine end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LogLevel;

TEST(AnalyticsSdkTest, RecordsEventsWithOrderedParametersAndFeedsTheSink) {
  engine::Engine engine;
  auto& analytics = sdk::AnalyticsSdk::Get();
  std::vector<std::string> sunk;
  analytics.SetSink([&sunk](const sdk::AnalyticsEvent& e) { sunk.push_back(e.name); });

  analytics.LogEvent("ad_impression", {{"ad_platform", std::string("nativeAd")}, {"value", 1.5}, {"count", 2LL}});
  analytics.LogEvent("SHOW_INTER");

  ASSERT_EQ(analytics.events().size(), 2u);
  const auto& params = analytics.events()[0].params;
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0].first, "ad_platform");
  EXPECT_EQ(std::get<std::string>(params[0].second), "nativeAd");
  // std::get throws unless the variant holds exactly the named type, so this also proves that 1.5
  // stayed a double and 2LL a long long.
  EXPECT_EQ(std::get<double>(params[1].second), 1.5);
  EXPECT_EQ(std::get<long long>(params[2].second), 2);
  EXPECT_EQ(sunk, (std::vector<std::string>{"ad_impression", "SHOW_INTER"}));
}

TEST(AnalyticsSdkTest, TheContinuationRunsOnAnotherThreadWithTheReportedStatus) {
  engine::Engine engine;
  auto& analytics = sdk::AnalyticsSdk::Get();
  analytics.SetDependencyStatus(sdk::DependencyStatus::UnavailablePermission);

  // A default thread id stands for no thread, and `seen` starts at a status other than the
  // expected one, so a continuation that never ran fails the checks.
  std::thread::id ranOn;
  sdk::DependencyStatus seen = sdk::DependencyStatus::Available;
  analytics.CheckAndFixDependenciesAsync([&](sdk::DependencyStatus status) {
    ranOn = std::this_thread::get_id();
    seen = status;
  });
  analytics.WaitForDependencyChecks();  // joins: what the worker wrote is visible here

  EXPECT_NE(ranOn, std::thread::id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(seen, sdk::DependencyStatus::UnavailablePermission);
  EXPECT_STREQ(sdk::DependencyStatusName(seen), "UnavailablePermission");
}

TEST(AnalyticsSdkTest, AThrowingContinuationIsReportedOnTheNextFrame) {
  engine::Engine engine;
  auto& analytics = sdk::AnalyticsSdk::Get();
  analytics.CheckAndFixDependenciesAsync([](sdk::DependencyStatus) { throw std::runtime_error("boom"); });
  analytics.WaitForDependencyChecks();
  engine.Frame();
  EXPECT_TRUE(ErrorLogged(engine.log(), "continuation failed: boom"));
}

TEST(AnalyticsSdkTest, AnEngineThatEndsWithAPendingCheckWaitsForIt) {
  // Declared outside the block so that it outlives the engine and the worker that writes to it.
  std::atomic<bool> ran{false};
  {
    engine::Engine engine;
    sdk::AnalyticsSdk::Get().CheckAndFixDependenciesAsync([&ran](sdk::DependencyStatus) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ran = true;
    });
  }
  EXPECT_TRUE(ran);
}

}  // namespace
