// The loading screen: the bar over real time, the release of the race scene, the label.
#include <gtest/gtest.h>

#include <memory>

#include "app/game/scenes.h"
#include "gameplay/flow/loading.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"
#include "services/ads/manager_ads.h"
#include "tests/support/log_watch.h"

using namespace engine;

namespace {

class LoadingScreen : public ::testing::Test {
 protected:
  Engine engine_;
  void SetUp() override {
    game::RegisterScenes();
    ASSERT_TRUE(engine_.scenes().LoadFirst("Startup"));
  }
  Loading& loading() { return *Loading::Instance(); }
  std::string scene() { return engine_.scenes().activeSceneName(); }
  glm::vec2 bar() { return loading().processBar->sizeDelta; }
};

TEST_F(LoadingScreen, FirstLoadFillsTheBarThenReleasesTheRaceSceneThroughTheAdSlot) {
  engine_.Frame();  // Loading starts and asks for "Game"
  EXPECT_TRUE(loading().loadingObject->activeSelf());
  EXPECT_EQ(bar().x, 0.f);
  // The bar takes 200 waits of one fixed step each; at 60 frames a second each wait
  // spans two frames, so the release comes after about 6.7 s of real time.
  engine_.RunFor(3.9);
  EXPECT_EQ(scene(), "Startup");
  EXPECT_GT(bar().x, 0.f);
  EXPECT_LT(bar().x, Loading::kBarWidth);
  ASSERT_TRUE(engine_.RunUntil([&] { return scene() == "Game"; }, 4.0));
  EXPECT_FALSE(loading().loadingObject->activeSelf());  // hidden with the new scene in place
  EXPECT_EQ(bar(), glm::vec2(Loading::kBarWidth, Loading::kBarHeight));
  EXPECT_FALSE(ManagerAds::ins->onShowOpenAds);  // the slot ran and cleared its callback
  EXPECT_TRUE(Loading::Instance()->gameObject().scene() == Engine::kDontDestroyScene);
}

TEST_F(LoadingScreen, ZeroTimeReleasesInTheCallItself) {
  engine_.Frame();
  ASSERT_TRUE(engine_.RunUntil([&] { return scene() == "Game"; }, 10.0));
  loading().LoadScene("Game", false, 0);
  ASSERT_TRUE(loading().asyncOperation);
  EXPECT_TRUE(loading().asyncOperation->allowSceneActivation);
  EXPECT_EQ(bar().x, 0.f);
  const int loads = engine_.scenes().loadCount();
  engine_.RunFrames(3);
  EXPECT_EQ(engine_.scenes().loadCount(), loads + 1);
}

TEST_F(LoadingScreen, AnOddTimeStillEndsTheBarAtFullWidth) {
  engine_.Frame();
  ASSERT_TRUE(engine_.RunUntil([&] { return scene() == "Game"; }, 10.0));
  loading().LoadScene("Game", false, 0.05f);  // two and a half fixed steps
  engine_.RunFor(0.3);
  EXPECT_EQ(bar(), glm::vec2(Loading::kBarWidth, Loading::kBarHeight));
}

TEST_F(LoadingScreen, ReloadAtTimeScaleZeroReleasesAfterRealTimeAndNeverUsesTheAdSlot) {
  engine_.Frame();
  ASSERT_TRUE(engine_.RunUntil([&] { return scene() == "Game"; }, 10.0));
  bool slotAsked = false;
  ManagerAds::ins->onShowOpenAds = [&] { slotAsked = true; };
  engine_.SetTimeScale(0);
  const int loads = engine_.scenes().loadCount();
  loading().LoadScene("Game", false, 1);
  engine_.RunFor(0.9);
  EXPECT_EQ(engine_.scenes().loadCount(), loads);
  engine_.RunFor(1.0);
  EXPECT_EQ(engine_.scenes().loadCount(), loads + 1);
  EXPECT_FALSE(slotAsked);
  EXPECT_TRUE(ManagerAds::ins->onShowOpenAds);  // left as it was
  EXPECT_EQ(engine_.timeScale(), 1);             // the new race scene starts unpaused
}

TEST_F(LoadingScreen, LabelFollowsTheLanguage) {
  auto& loc = LocalizationSettings::Get();
  loc.SetLocales({{"en", "English"}, {"fr", "French"}});
  loc.SetTable("en", "GameString", {{"Loading", "Loading..."}});
  loc.SetTable("fr", "GameString", {{"Loading", "Chargement..."}});
  loc.InitializationOperation();
  loc.SetSelectedLocale(0);
  engine_.RunFrames(3);
  EXPECT_EQ(loading().loadingText->text, "Loading...");
  loc.SetSelectedLocale(1);
  engine_.RunFrames(3);
  EXPECT_EQ(loading().loadingText->text, "Chargement...");
}

TEST_F(LoadingScreen, UnknownSceneIsReportedAndTheOverlayDoesNotStayUp) {
  engine_.Frame();
  ASSERT_TRUE(engine_.RunUntil([&] { return scene() == "Game"; }, 10.0));
  loading().LoadScene("Nowhere", false, 1);
  EXPECT_TRUE(ErrorLogged(engine_.log(), "Nowhere"));
  EXPECT_FALSE(loading().loadingObject->activeSelf());
  engine_.RunFor(2);
  EXPECT_EQ(scene(), "Game");
}

}  // namespace
