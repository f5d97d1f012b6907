#pragma once
// The race scene with its real racers and screens, an ads manager over the scripted
// mediation SDK, and the sound manager, for the tests of the race's side operations;
// set up through the race context.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game/scenes.h"
#include "foundation/prefs/prefs.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/racers/player.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/ads/ads_sdk.h"
#include "screens/ui_manager.h"
#include "services/ads/manager_ads.h"
#include "tests/support/race_context.h"

class RaceSceneTest : public ::testing::Test {
 protected:
  struct Setup {
    int level = 1;
    bool bonus = false;
    bool ads = true;                           // an ads manager in the run
    std::function<void()> stored;              // preferences before the scene starts
    std::function<void(GameManager&)> tweak;   // scene data before the start steps
    uint64_t seed = 1;
    bool bareRacers = false;  // racers without bodies, for tests of the clocks alone
  };

  void Open(const Setup& setup) {
    race_.Start({.seed = setup.seed, .scriptedAds = true});
    engine::PlayerPrefs::SetInt("Level", setup.level);
    Prefs::SAVE_BONUS_MAP(setup.bonus);
    if (setup.stored) setup.stored();
    race_.AddSound();
    if (setup.ads) ads_ = race_.AddAds();
    race_.LoadRaceScene();
    if (setup.bareRacers) {
      auto gm = GameManager::Instance();
      gm->player->gameObject().SetActive(false);
      gm->player = engine::GameObject::Create("Human")->AddComponent<Player>();
      gm->botPrefab = [](engine::Transform* parent) {
        auto bot = engine::GameObject::Create("Bot", parent);
        bot->AddComponent<Player>()->isBot = true;
        return bot;
      };
    }
    if (setup.tweak) setup.tweak(*GameManager::Instance());
    race_.Step();  // start steps
    if (setup.ads) script().Initialized();
  }

  // The countdown from the tap to the moment the race plays (4 s).
  void StartRace() { ASSERT_TRUE(race_.StartRace()); }

  engine::Ref<GameManager> gm() { return GameManager::Instance(); }
  engine::Ref<UIManager> ui() { return UIManager::Instance(); }
  sdk::ScriptedAds& script() { return race_.ads(); }
  sdk::AdsSdk& ads() { return sdk::AdsSdk::Get(); }
  engine::Engine& engine() { return race_.engine(); }
  double timeScale() { return engine().timeScale(); }
  bool Shown(UIType type) { return ui()->IsActive(type); }
  int Opened(UIType type) {
    int n = 0;
    for (const auto& s : ui()->history) n += s.type == type && s.active;
    return n;
  }
  Player& Racer(size_t i) { return *gm()->listPlayer().at(i); }

  race_test::RaceContext race_;
  engine::Ref<ManagerAds> ads_;
};
