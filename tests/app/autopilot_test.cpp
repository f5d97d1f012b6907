// The built-in player: it steers the human only through the joystick, growing the ball
// before the lane and heading for the lane's entry; idle, it never touches the stick.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/game/autopilot.h"
#include "app/game/scenes.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/map/map.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/joystick.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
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

}  // namespace
