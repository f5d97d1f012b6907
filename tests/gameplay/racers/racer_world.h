#pragma once
// A small race for the racer tests: a start block of open snow with a lane block ahead
// (one lane per racer, entry and end points, no ride), a race manager with the racer
// content, the human and the bots placed by the race context as the race scene builds them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game/racer_scene.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/animation/emoji_controller.h"
#include "gameplay/animation/player_animation.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/map/lane.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/movement/bot_movement.h"
#include "gameplay/movement/player_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/input/joystick.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/navigation/nav_components.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/ui/camera.h"
#include "tests/support/log_watch.h"
#include "tests/support/race_context.h"

namespace racertest {

using namespace engine;

inline constexpr float kBlock = 40.f;      // the start block is kBlock square around the origin
inline constexpr float kLaneZ = 30.f;      // centre of the lane block
inline constexpr float kEntryZ = 22.f;     // lane entries
inline constexpr float kEndZ = 36.f;       // lane ends
inline float LaneX(int id) { return -8.f + 4.f * static_cast<float>(id); }

class RacerWorld : public ::testing::Test {
 protected:
  race_test::RaceContext race;
  Engine* engine = nullptr;  // the race context's
  Ref<GameManager> gm;
  Ref<MapTransition> startBlock, laneBlock;
  std::vector<Ref<Lane>> lanes;

  // Level and skin are stored before the race scene starts; `bots` bots are created.
  void Open(int bots = 0, int level = 1, int skin = 0, uint64_t seed = 7) {
    gm = nullptr;
    lanes.clear();
    engine = &race.Start({.seed = seed});
    PlayerPrefs::SetInt("Level", level);
    PlayerPrefs::SetInt("Skin", skin);
    race.AddSound();
    BuildTrack();
    auto eye = GameObject::Create("Main Camera");
    eye->SetTag(Camera::kMainTag);
    eye->transform().SetPosition({0.f, 8.f, -10.f});
    eye->AddComponent<Camera>();
    gm = race.PlaceRacers({.bots = bots});
    race.Step();  // the race scene starts: bots made and dressed
  }

  // The countdown's set-up, then the race plays.
  void Play() {
    const auto& racers = gm->listPlayer();
    for (size_t i = 0; i < racers.size(); ++i) racers[i]->SetUp(static_cast<int>(i));
    gm->SetIsPlaying(true);
  }

  void Frames(int n) { race.Step(n); }
  void Seconds(double s) { race.StepSeconds(s); }

  Player& Human() { return *gm->player; }
  BotPlayer& Bot(int id) { return static_cast<BotPlayer&>(*gm->listPlayer().at(static_cast<size_t>(id))); }
  PlayerMovement& HumanMove() { return static_cast<PlayerMovement&>(*Human().entityMovement()); }
  BotMovement& BotMove(int id) { return *Bot(id).botMovement(); }
  Animator& AnimatorOf(Player& p) { return *p.playerAnimation()->animator; }
  void Stick(float x, float y) { Joystick::Get("movement").Set(x, y); }

  bool Logged(const std::string& part) const { return LogMentions(engine->log(), part); }

  // A wall across the track at z, for pushing into.
  void Wall(float z) {
    auto wall = GameObject::Create("Wall");
    wall->transform().SetPosition({0.f, 1.5f, z});
    wall->AddComponent<BoxCollider>()->size = {kBlock, 3.f, 1.f};
  }

 private:
  Ref<MapTransition> Block(const std::string& name, float z, float length) {
    auto object = GameObject::Create(name);
    object->SetLayer(Layers::SnowGround);
    object->transform().SetPosition({0.f, 0.f, z});
    auto ground = object->AddComponent<BoxCollider>();
    ground->center = {0.f, -0.5f, 0.f};
    ground->size = {kBlock, 1.f, length};
    auto walk = object->AddComponent<NavWalkable>();
    walk->size = {kBlock, length};
    auto block = object->AddComponent<MapTransition>();
    block->width = length;
    return block;
  }

  void BuildTrack() {
    startBlock = Block("StartBlock", 0.f, kBlock);
    laneBlock = Block("LaneBlock", kLaneZ, 20.f);
    startBlock->nextTransition = laneBlock;
    for (int id = 0; id < 5; ++id) {
      auto laneObject = GameObject::Create("Lane" + std::to_string(id), &laneBlock->transform());
      laneObject->transform().SetPosition({LaneX(id), 0.f, kLaneZ});
      auto lane = laneObject->AddComponent<Lane>();
      lane->ID = id;
      lane->kind = "meltingBridge";
      auto entry = GameObject::Create("FirstTargetPos", &laneObject->transform());
      entry->transform().SetPosition({LaneX(id), 0.f, kEntryZ});
      auto end = GameObject::Create("PlayerTarget", &laneObject->transform());
      end->transform().SetPosition({LaneX(id), 0.f, kEndZ});
      lane->firstTargetPos = entry->transform().Self<Transform>();
      lane->playerTarget = end->transform().Self<Transform>();
      laneBlock->listBridge.push_back(lane);
      lanes.push_back(lane);
    }
  }
};

}  // namespace racertest
