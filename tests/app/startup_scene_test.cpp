// The first scene of a run: what it starts besides the loading screen.
#include <gtest/gtest.h>

#include "app/game/scenes.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/attribution/attribution_sdk.h"
#include "services/attribution/adjust_manager.h"

namespace {

TEST(StartupScene, StartsAttributionOnceForTheWholeRunWithoutShowingTheToken) {
  engine::Engine engine;
  game::RegisterScenes();
  ASSERT_TRUE(engine.scenes().LoadFirst("Startup"));
  auto& attribution = sdk::AttributionSdk::Get();
  EXPECT_FALSE(attribution.launched());  // on the manager's first frame
  engine.Frame();
  ASSERT_TRUE(attribution.launched());
  EXPECT_EQ(attribution.launchCount(), 1);
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Info, "Attribution config: environment production"));
  // In production the SDK reports from info up: its verbose launch line stays out.
  EXPECT_FALSE(engine.log().Contains(engine::LogLevel::Info, "SDK launched in the production environment"));
  const std::string token = attribution.config()->appToken();
  ASSERT_FALSE(token.empty());
  for (const auto& e : engine.log().entries()) EXPECT_EQ(e.message.find(token), std::string::npos) << e.message;

  // The race scene replaces the first one; the manager stays to write the SDK's reports.
  // After the loading bar and the start-up ad slot.
  ASSERT_TRUE(engine.RunUntil([&] { return engine.scenes().activeSceneName() == "Game"; }, 30.0));
  engine.RunFrames(2);
  EXPECT_EQ(attribution.launchCount(), 1);
  EXPECT_TRUE(engine::FindObjectOfType<AdjustManager>());
  attribution.FireDeferredDeeplink(std::nullopt);
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Info, "Deeplink URL is null!"));
}

}  // namespace
