// The built-in player: it steers the human only through the joystick, growing the ball
// before the lane and heading for the lane's entry; idle, it never touches the stick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game/autopilot.h"
#include "app/game/scenes.h"
#include "gameplay/creatures/animal_manager.h"
#include "gameplay/creatures/doll.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/map/map.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/joystick.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/support/log_watch.h"
#include "tests/support/race_context.h"

using namespace engine;

namespace {

class AutopilotTest : public ::testing::Test {
 protected:
  race_test::RaceContext race_;
  Engine* engine_ = nullptr;  // the race context's

  // The race scene of level 1 ("0 9 0": a melting bridge ahead), counted down and playing.
  void Race(game::HumanMode mode) {
    race_.FreshInstall();
    engine_ = &race_.Start({.seed = 11});
    PlayerPrefs::SetInt("Level", 1);
    race_.LoadRaceScene();
    pilot_ = std::make_unique<game::Autopilot>(mode);
    Run(0.1);
    GameManager::Instance()->CountDownStart();
    Run(4.1);
    ASSERT_TRUE(GameManager::Instance()->IsPlaying());
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      pilot_->Drive();
      engine_->Frame();
      if (Joystick::Get("movement").magnitude() > 0.f) stickUsed_ = true;
    }
  }
  Player& Human() { return *GameManager::Instance()->player; }
  // Entry and end of the human's lane on the lane block.
  void Lane(glm::vec3& entry, glm::vec3& end) {
    auto blocks = GameManager::Instance()->map->blocks();
    ASSERT_GE(blocks.size(), 2u);
    ASSERT_TRUE(blocks[1]->GetTriggerPos(0, entry, end));
  }

  std::unique_ptr<game::Autopilot> pilot_;
  bool stickUsed_ = false;
};

TEST_F(AutopilotTest, IdleNeverTouchesTheStick) {
  Race(game::HumanMode::Idle);
  const glm::vec3 start = Human().transform().position();
  Run(2.0);
  EXPECT_FALSE(stickUsed_);
  EXPECT_FALSE(Joystick::Get("movement").hasPending());
  EXPECT_NEAR(glm::length(Human().transform().position() - start), 0.f, 1e-3f);
  EXPECT_EQ(Human().snowball->CurrentScale(), 0.f);
}

TEST_F(AutopilotTest, RollsAFullBallBeforeTheBridgeThenHeadsForItsEntry) {
  Race(game::HumanMode::Autopilot);
  glm::vec3 entry, end;
  Lane(entry, end);
  Run(0.5);
  EXPECT_EQ(pilot_->phase(), game::Autopilot::Phase::Roll);
  EXPECT_TRUE(stickUsed_);
  // It stays on its block until the ball is full, however long that takes.
  float reachedEntry = 1e9f;
  bool fullBeforeLeaving = true;
  for (int t = 0; t < 40 * 4; ++t) {
    Run(0.25);
    const glm::vec3 p = Human().transform().position();
    if (p.z > 12.f && Human().snowball->CurrentScale() < Human().snowball->maxScale) fullBeforeLeaving = false;
    reachedEntry = std::min(reachedEntry, glm::length(glm::vec2(p.x - entry.x, p.z - entry.z)));
    if (pilot_->phase() == game::Autopilot::Phase::Push) break;
  }
  EXPECT_TRUE(fullBeforeLeaving);
  EXPECT_EQ(pilot_->phase(), game::Autopilot::Phase::Push);
  EXPECT_LT(reachedEntry, game::Autopilot::kArrive + 0.1f);
  Run(0.5);
  EXPECT_GT(Human().transform().position().z, entry.z);  // pushing on into the lane
}

TEST_F(AutopilotTest, OnAnotherLanesFloorItBacksOffAndGoesRoundThroughItsOwnEntry) {
  Race(game::HumanMode::Autopilot);
  glm::vec3 entry, end;
  Lane(entry, end);
  Human().snowball->ForceScaleTo(Human().snowball->maxScale, 0.f);  // ready for the lane
  // A floor that takes any racer has lined him up with the next lane over.
  Human().transform().SetPosition({entry.x + 4.8f, 0.f, entry.z + 3.f});
  Human().entityMovement()->SetMoveOnBridge(true);
  Run(0.05);
  EXPECT_EQ(pilot_->phase(), game::Autopilot::Phase::ToEntry);
  EXPECT_LT(Joystick::Get("movement").Vertical(), 0.f);  // straight back, the only way off
  EXPECT_EQ(Joystick::Get("movement").Horizontal(), 0.f);
  Human().entityMovement()->SetMoveOnBridge(false);  // off the floor
  Run(0.05);
  EXPECT_EQ(pilot_->phase(), game::Autopilot::Phase::ToEntry);  // to his own entry first
  EXPECT_LT(Joystick::Get("movement").Horizontal(), 0.f);
}

TEST_F(AutopilotTest, LetsGoWhileTheHumanCannotMoveAndWhenTheRaceStops) {
  Race(game::HumanMode::Autopilot);
  Run(0.5);
  ASSERT_GT(Joystick::Get("movement").magnitude(), 0.f);
  Human().entityMovement()->CanMove = false;
  Run(0.1);
  EXPECT_EQ(Joystick::Get("movement").magnitude(), 0.f);
  EXPECT_EQ(pilot_->phase(), game::Autopilot::Phase::Carried);
  Human().entityMovement()->CanMove = true;
  Run(0.1);
  EXPECT_GT(Joystick::Get("movement").magnitude(), 0.f);
  GameManager::Instance()->SetIsPlaying(false);
  Run(0.1);
  EXPECT_EQ(Joystick::Get("movement").magnitude(), 0.f);
}

TEST(AutopilotPlay, ASeededRunShowsRacersRollingAndBotsDepartingTheSameEveryTime) {
  const auto dir = std::filesystem::temp_directory_path() / ("frostroll-pilot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  game::PlayOptions o;
  o.levels = 1;
  o.seed = 7;
  o.prefsPath = (dir / "prefs.json").string();
  o.maxSeconds = 40;  // the start-up app-open ad comes first
  o.startTime = 1798761600;
  std::string runs[2];
  for (auto& run : runs) {
    std::filesystem::remove(o.prefsPath);
    std::ostringstream out;
    EXPECT_EQ(game::RunPlay(o, out), 0);
    run = out.str();
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_NE(runs[0].find("Autopilot: rolling the ball"), std::string::npos);
  EXPECT_NE(runs[0].find("heads for its lane with a ball of 1.5"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// ---- creatures on the block he rolls on ----

class AutopilotAmongCreatures : public AutopilotTest {
 protected:
  AnimalManager& Animals() { return *GameManager::Instance()->animalManager; }
  MapTransition& StartBlock() { return *GameManager::Instance()->map->blocks().at(0); }
  // An animal standing still at `local` on the start block.
  Ref<Animal> Stand(const Ref<ItemPoolManager>& pool, glm::vec3 local, bool ferocious) {
    auto animal = pool->GetInstance().As<Animal>();
    animal->transform().SetParent(&StartBlock().transform(), false);
    animal->transform().SetLocalPosition(local);
    animal->IsFerocious = ferocious;
    Animals().listSpawnedAnimal.push_back(animal);
    engine_->Frame();
    animal->agent()->SetEnabled(false);
    return animal;
  }
  int Logged(const std::string& text) const { return LogMentionCount(engine_->log(), text); }
};

TEST_F(AutopilotAmongCreatures, RollsAroundFerociousAnimalsWithoutBeingBitten) {
  Race(game::HumanMode::Autopilot);
  for (glm::vec3 at : {glm::vec3(0.f, 0.f, -9.f), glm::vec3(8.f, 0.f, -2.f), glm::vec3(-8.f, 0.f, 2.f),
                       glm::vec3(0.f, 0.f, 4.f)})
    Stand(Animals().pantherPool, at, true);
  Run(25.0);
  // The bots roll into them now and then; only the human keeps clear.
  EXPECT_EQ(Logged("bites racer 0"), 0);
  EXPECT_EQ(race_.Count("GAME_INTERACT_FALLPET"), 0);
  EXPECT_GT(Human().snowball->CurrentScale(), 1.5f);
}

TEST_F(AutopilotAmongCreatures, KeepsOutOfTheDollsSweep) {
  Race(game::HumanMode::Autopilot);
  auto doll = Animals().dollPool->GetInstance().As<Doll>();
  doll->transform().SetParent(&StartBlock().transform(), false);
  doll->transform().SetLocalPosition(AnimalManager::kDollPlace);
  doll->visionCone->VisionConeResolution = 40;  // a coarser fan keeps the test quick
  Animals().listSpawnedNPC.push_back(doll);
  Run(20.0);  // two sweeps
  EXPECT_EQ(Logged("Doll: racer 0's ball melted away"), 0);
  EXPECT_GT(Human().snowball->CurrentScale(), 1.5f);
}

TEST_F(AutopilotAmongCreatures, RunsIntoATameAnimalWithABigBallAndPicksUpItsCoins) {
  Race(game::HumanMode::Autopilot);
  ASSERT_TRUE(race_.StepUntil([&] {
    pilot_->Drive();
    return Human().snowball->CurrentScale() >= game::Autopilot::kBurstSize + 0.2f;
  }, 30.0));
  const glm::vec3 block = StartBlock().transform().position();
  const glm::vec3 near = Human().transform().position() - block + glm::vec3(0.f, 0.f, 3.f);
  auto pig = Stand(Animals().pigPool, {std::clamp(near.x, -9.f, 9.f), 0.f, std::clamp(near.z, -9.f, 9.f)}, false);
  const int before = Logged("Coins: +5 credited");
  Run(8.0);
  EXPECT_TRUE(pig->parked());
  EXPECT_GE(Logged("Coins: +5 credited") - before, 3);
}

}  // namespace
