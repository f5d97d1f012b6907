#pragma once
// The race scene as the phone reaches it (start-up scene, loading screen, "Game"), with
// the ads scripted, for the screens' tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game/scenes.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/loading.h"
#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/ui.h"
#include "platform/engine/ui/ui_tree.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "screens/ui_manager.h"
#include "services/ads/manager_ads.h"

namespace screens_test {

class RaceScene : public ::testing::Test {
 protected:
  std::shared_ptr<engine::MemoryPrefsStorage> store_ = std::make_shared<engine::MemoryPrefsStorage>();
  std::unique_ptr<engine::Engine> engine_;

  // Starts the game over the stored preferences (`stored` writes some first) and runs
  // until the race scene's screens have started. By default a reward is not due, so the
  // scene opens on the home screen.
  void Boot(std::function<void()> stored = {}, bool dailyDone = true) {
    engine_.reset();
    engine::EngineOptions o;
    o.prefsStorage = store_;
    engine_ = std::make_unique<engine::Engine>(o);
    ManagerAds::CanShowSpin = false;
    if (dailyDone) Prefs::SAVE_TIME_DAILY(engine_->clock().FormatNow());
    if (stored) stored();
    sdk::AdsSdk::Get().Script();
    game::RegisterScenes();
    ASSERT_TRUE(engine_->scenes().LoadFirst("Startup"));
    Loading::Instance()->startLoadTime = 0.1f;
    engine_->Frame();
    ads().Initialized();
    ASSERT_TRUE(engine_->RunUntil([&] { return engine_->scenes().activeSceneName() == "Game"; }, 5.0));
    engine_->Frame();  // the scene's start steps
    engine_->Frame();  // and those of the panels shown by them
  }

  sdk::ScriptedAds& ads() { return sdk::AdsSdk::Get().Script(); }
  UIManager& ui() { return *UIManager::Instance(); }
  GameManager& gm() { return *GameManager::Instance(); }
  engine::Engine& engine() { return *engine_; }

  static std::string PathOf(const engine::Component& c) { return engine::ui::PathOf(c.gameObject()); }
  // A tap like a finger's on the button, delivered in the next frame.
  void Tap(const engine::Ref<engine::Button>& button) {
    ASSERT_TRUE(button);
    engine::TapPath(PathOf(*button));
    engine_->Frame();
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : sdk::AnalyticsSdk::Get().events()) n += e.name == event ? 1 : 0;
    return n;
  }
  bool Opened(UIType type) const {
    for (const auto& s : UIManager::Instance()->history)
      if (s.type == type && s.active) return true;
    return false;
  }
  // A rewarded video ready to show; Watch() then plays it to its reward.
  void RewardReady() { ads().Loaded(sdk::AdFormat::Rewarded); }
  void Watch() { ads().Displayed().Reward().Hidden(); }
};

}  // namespace screens_test
