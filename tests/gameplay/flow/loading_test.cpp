// The loading screen: the bar over real time, the release of the race scene, the label.
#include <gtest/gtest.h>

#include <memory>

#include "app/game/scenes.h"
#include "gameplay/flow/loading.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/consent/consent_sdk.h"
#include "platform/sdk/mobile_ads/mobile_ads_sdk.h"
#include "platform/sdk/social/social_sdk.h"
#include "services/ads/manager_ads.h"
#include "tests/support/log_watch.h"

using namespace engine;

namespace {

class LoadingScreen : public ::testing::Test {
 protected:
  Engine engine_;
  void SetUp() override {
    // No app-open ad ever loads, so the start-up slot lets the race scene in at once.
    sdk::MobileAdsSdk::Get().Script();
    sdk::SocialSdk::Get().Script();
    // An answer stored by an earlier run: no consent form holds the game.
    sdk::ConsentSdk::Get().SetStoredConsent(sdk::ConsentSdk::kGrantedString);
    game::RegisterScenes();
    ASSERT_TRUE(engine_.scenes().LoadFirst("Startup"));
  }
  Loading& loading() { return *Loading::Instance(); }
  std::string scene() { return engine_.scenes().activeSceneName(); }
  glm::vec2 bar() { return loading().processBar->sizeDelta; }
};

TEST_F(LoadingScreen, FirstLoadFillsTheBarOverFourSecondsThenReleasesTheRaceSceneThroughTheAdSlot) {
  engine_.Frame();  // Loading starts and asks for "Game"
  const double began = engine_.unscaledTime();
  EXPECT_TRUE(loading().loadingObject->activeSelf());
  EXPECT_EQ(bar().x, 0.f);
  engine_.RunFor(2.0);
  // Half the time, half the bar (the last step's tween may still be on its way).
  EXPECT_NEAR(bar().x, Loading::kBarWidth / 2, Loading::kBarWidth * 0.02f);
  engine_.RunFor(1.9);
  EXPECT_EQ(scene(), "Startup");
  EXPECT_LT(bar().x, Loading::kBarWidth);
  EXPECT_FALSE(engine_.log().Contains(LogLevel::Info, "Start-up ad slot"));
  ASSERT_TRUE(engine_.RunUntil([&] { return scene() == "Game"; }, 0.3));
  double full = -1;
  for (const auto& e : engine_.log().entries())
    if (e.message == "Loading: bar full") full = e.time;
  EXPECT_NEAR(full - began, 4.0, 0.05);
  // The release went through the start-up slot, which had nothing to show and ran it.
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Info, "Start-up ad slot: nothing to show"));
  EXPECT_FALSE(ManagerAds::ins->onShowOpenAds);
  EXPECT_FALSE(loading().loadingObject->activeSelf());  // hidden with the new scene in place
  EXPECT_EQ(bar(), glm::vec2(Loading::kBarWidth, Loading::kBarHeight));
  EXPECT_TRUE(Loading::Instance()->gameObject().scene() == Engine::kDontDestroyScene);
}

TEST_F(LoadingScreen, AReloadTakesOneSecond) {
  engine_.Frame();
  ASSERT_TRUE(engine_.RunUntil([&] { return scene() == "Game"; }, 10.0));
  const int loads = engine_.scenes().loadCount();
  const double began = engine_.unscaledTime();
  loading().LoadScene("Game", false, 1);
  ASSERT_TRUE(engine_.RunUntil([&] { return engine_.scenes().loadCount() == loads + 1; }, 2.0));
  EXPECT_NEAR(engine_.unscaledTime() - began, 1.0, 0.05);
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
