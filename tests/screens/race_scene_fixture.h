#pragma once
// The race scene as the phone reaches it (start-up scene, loading screen, "Game"), with
// the ads scripted, for the screens' tests; set up through the race context.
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
#include "tests/support/race_context.h"

namespace screens_test {

class RaceScene : public ::testing::Test {
 protected:
  race_test::RaceContext race_;

  // Runs in each new engine, before anything is stored or loaded.
  virtual void EngineStarted() {}

  // Starts the game over the stored preferences (`stored` writes some first) and runs
  // until the race scene's screens have started. By default a reward is not due, so the
  // scene opens on the home screen.
  void Boot(std::function<void()> stored = {}, bool dailyDone = true) {
    race_.Start({.scriptedAds = true});
    EngineStarted();
    ManagerAds::CanShowSpin = false;
    if (dailyDone) Prefs::SAVE_TIME_DAILY(race_.engine().clock().FormatNow());
    if (stored) stored();
    ASSERT_TRUE(race_.BootToRaceScene(0.1));
  }

  sdk::ScriptedAds& ads() { return race_.ads(); }
  UIManager& ui() { return race_.ui(); }
  GameManager& gm() { return race_.gm(); }
  engine::Engine& engine() { return race_.engine(); }

  static std::string PathOf(const engine::Component& c) { return engine::ui::PathOf(c.gameObject()); }
  // A tap like a finger's on the button, delivered in the next frame.
  void Tap(const engine::Ref<engine::Button>& button) {
    ASSERT_TRUE(button);
    engine::TapPath(PathOf(*button));
    race_.Step();
  }
  int Count(const std::string& event) const { return race_.Count(event); }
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
