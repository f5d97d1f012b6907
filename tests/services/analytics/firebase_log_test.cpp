/*
 * Checks that an event sent through the logger's static instance reaches the analytics SDK once
 * and without parameters, and that the dependency check turns collection on both with the
 * dependencies available and with them missing. The fixture gives a test its own engine, while the
 * logger and the SDK are reached through statics. The dependency check finishes on a worker, so
 * those tests wait for the worker first and then run a frame, which writes what it queued.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "services/analytics/firebase_log.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LogLevel;

class FirebaseLogTest : public ::testing::Test {
 protected:
  // Clears the static instance while engine_ still exists, since members are destroyed after this
  // body has run.
  ~FirebaseLogTest() override { FirebaseLog::ins.Reset(); }
  engine::Engine engine_;
  sdk::AnalyticsSdk& analytics_ = sdk::AnalyticsSdk::Get();
};

TEST_F(FirebaseLogTest, LogEventSendsOneEventWithoutParametersAndOneDebugLine) {
  auto logger = engine::GameObject::Create("Firebase")->AddComponent<FirebaseLog>();
  // Counted once the component exists, so lines written while adding it do not upset the
  // comparison below.
  const size_t linesBefore = engine_.log().entries().size();

  FirebaseLog::ins->LogEvent("GAME_PASS_LEVEL_3_2");

  ASSERT_EQ(analytics_.events().size(), 1u);
  EXPECT_EQ(analytics_.events()[0].name, "GAME_PASS_LEVEL_3_2");
  EXPECT_TRUE(analytics_.events()[0].params.empty());
  ASSERT_EQ(engine_.log().entries().size(), linesBefore + 1);
  EXPECT_EQ(engine_.log().entries().back().level, LogLevel::Info);
  EXPECT_EQ(engine_.log().entries().back().message, "GAME_PASS_LEVEL_3_2");
}

TEST_F(FirebaseLogTest, EachNewLoggerTakesOverTheInstance) {
  auto first = engine::GameObject::Create("A")->AddComponent<FirebaseLog>();
  auto second = engine::GameObject::Create("B")->AddComponent<FirebaseLog>();
  EXPECT_TRUE(FirebaseLog::ins.SameAs(second.Get()));
}

TEST_F(FirebaseLogTest, DependencyCheckEnablesCollectionWithoutAnErrorWhenAvailable) {
  EXPECT_FALSE(analytics_.analyticsCollectionEnabled());
  FirebaseLog::CheckDependencies();
  analytics_.WaitForDependencyChecks();
  // Gives a queued error line its chance to appear; without this frame a count of zero would prove
  // nothing.
  engine_.Frame();
  EXPECT_TRUE(analytics_.analyticsCollectionEnabled());
  EXPECT_EQ(engine_.log().Count(LogLevel::Error), 0u);
}

TEST_F(FirebaseLogTest, UnavailableDependenciesStillEnableCollectionAndReachTheErrorLogOnTheMainThread) {
  analytics_.SetDependencyStatus(sdk::DependencyStatus::UnavailableMissing);
  FirebaseLog::CheckDependencies();
  analytics_.WaitForDependencyChecks();

  EXPECT_TRUE(analytics_.analyticsCollectionEnabled());
  // The worker only queued the line; the main thread writes it on the next frame.
  EXPECT_EQ(engine_.log().Count(LogLevel::Error), 0u);
  engine_.Frame();
  EXPECT_TRUE(
      ErrorLogged(engine_.log(), "Could not resolve all analytics dependencies: UnavailableMissing"));
}

}  // namespace
