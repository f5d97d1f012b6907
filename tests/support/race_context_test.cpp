// The race context builds what the fixtures and benchmarks stand on: a single shipped
// block with its rides and racers on it, and the race scene of a level with its own track.
#include "tests/support/race_context.h"

#include <gtest/gtest.h>

#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/map/lane.h"
#include "gameplay/map/map.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/racers/player.h"
#include "tests/support/log_watch.h"

namespace {

TEST(RaceContextTest, ASingleBlockGetsItsLaneKindsAndRacersStandOnIt) {
  race_test::RaceContext race;
  race.Start({.seed = 3});
  race.AddSound();
  auto block = race.PlaceBlock("block_032_ladder.json", {0.f, 0.f, 20.f});
  ASSERT_TRUE(block);
  EXPECT_EQ(block->transform().position(), glm::vec3(0.f, 0.f, 20.f));
  ASSERT_EQ(block->listBridge.size(), 5u);
  for (const auto& lane : block->listBridge) EXPECT_EQ(lane->kind, "ladder");
  race.PlaceRacers({.bots = 2, .human = {0.f, 0.f, 20.f}});
  race.Step();
  ASSERT_EQ(race.gm().listPlayer().size(), 3u);
  EXPECT_FALSE(race.PlaceBlock("no_such_block.json"));
  EXPECT_TRUE(ErrorLogged(race.log(), "blocks/no_such_block.json: cannot be read"));
}

TEST(RaceContextTest, ARaceSceneOnItsOwnTrackPlaysAndARestartKeepsTheStore) {
  race_test::RaceContext race;
  race.Start();
  Prefs::SAVE_LEVEL(2);
  race.AddSound();
  race.LoadRaceScene("0 9 0");
  race.Step();
  EXPECT_EQ(race.gm().map->builtIds(), (std::vector<int>{0, 9, 0, 99, 100}));
  ASSERT_TRUE(race.StartRace());
  race.StepSeconds(1.0);
  EXPECT_TRUE(race.gm().IsPlaying());
  EXPECT_EQ(race.Count("PLAY_LEVEL_LEVEL_2"), 1);

  race.Start();  // the app started again over what it stored
  EXPECT_EQ(Prefs::SAVE_LEVEL(), 2);
  EXPECT_TRUE(race.events().empty());
}

}  // namespace
