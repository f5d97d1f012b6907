// Whole races headless, from the home screen to the win or lose request, with the
// autopilot and with an idle human. Every race must end within a cap of game time with
// exactly one racer across the line first; a stuck racer fails the race, never hangs it.
//
// By default the first levels run (they hold the melting bridge, the long bridge and the
// start of the rotation); FROSTROLL_ALL_LEVELS=1 plays every shipped level string.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/game/autopilot.h"
#include "app/game/headless_player.h"
#include "app/game/scenes.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/racers/player.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "screens/game_ui.h"
#include "tests/support/race_context.h"

namespace {

constexpr double kRaceCap = 300.0;  // game seconds from the scene load to the end request

constexpr double kBlizzardSeconds = 5.0;
constexpr double kStillSeconds = 10.0;  // longest a racing bot may stand after a freeze
constexpr float kStillMetres = 0.5f;

struct RaceResult {
  std::vector<std::pair<double, std::string>> events;
  std::vector<std::string> rides;  // the account's ride lines
  int crossings = 0;
  bool ended = false;
  double time = 0.0;
  double crossedAt = -1.0;
  bool humanWon = false;
  double blizzardAt = -1.0;  // the human used the Blizzard
  // From the freeze's end to the first crossing: the longest a bot stood still, and which.
  double longestStill = 0.0;
  int stillBot = -1;

  int Rides(const std::string& what) const {
    int n = 0;
    for (const auto& line : rides) n += line.find(what) != std::string::npos ? 1 : 0;
    return n;
  }

  double At(const std::string& name) const {
    for (const auto& [t, n] : events)
      if (n == name) return t;
    return -1.0;
  }
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : events) n += e.second.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

// `track` replaces the level's string of block IDs when given.
RaceResult PlayRace(int level, game::HumanMode mode, uint64_t seed, const std::string& track = "") {
  race_test::RaceContext race;
  engine::Engine& engine = race.Start({.seed = seed});
  RaceResult r;
  engine.log().SetSink([&](const engine::LogEntry& e) {
    if (e.message == "Booster 3 used" && r.blizzardAt < 0) r.blizzardAt = engine.time();
    if (e.message.rfind("Ride: racer ", 0) == 0) r.rides.push_back(e.message);
    if (e.message.rfind("Finish: racer ", 0) == 0) {
      ++r.crossings;
      r.crossedAt = engine.time();
      r.humanWon = e.message.rfind("Finish: racer 0 ", 0) == 0;
    }
  });
  sdk::AnalyticsSdk::Get().SetSink([&](const sdk::AnalyticsEvent& e) {
    r.events.emplace_back(engine.time(), e.name);
    if (e.name.rfind("GAME_WIN_LEVEL_", 0) == 0 || e.name.rfind("GAME_LOSE_LEVEL_", 0) == 0) r.ended = true;
  });
  Prefs::SAVE_LEVEL(level);
  race.LoadRaceScene(track);
  game::HeadlessPlayer person(mode);
  game::Autopilot pilot(mode);
  struct Still {
    glm::vec3 at{0.f};
    double since = -1.0;
  };
  std::vector<Still> still;
  while (!r.ended && engine.time() < kRaceCap) {
    person.Look();
    pilot.Drive();
    engine.Frame();
    // After a freeze every bot races again: none stands still for long until the race has a winner.
    const bool thawed = r.blizzardAt >= 0 && engine.time() >= r.blizzardAt + kBlizzardSeconds;
    if (!thawed || r.crossings > 0 || !GameManager::HasInstance() || !GameManager::Instance()->IsPlaying()) continue;
    const auto& racers = GameManager::Instance()->listPlayer();
    still.resize(racers.size());
    for (size_t i = 1; i < racers.size(); ++i) {
      if (!racers[i]) continue;
      const glm::vec3 at = racers[i]->transform().position();
      Still& s = still[i];
      if (s.since < 0 || glm::length(at - s.at) > kStillMetres) s = {at, engine.time()};
      if (engine.time() - s.since > r.longestStill) {
        r.longestStill = engine.time() - s.since;
        r.stillBot = static_cast<int>(i);
      }
    }
  }
  // A moment more, so that a second crossing would show.
  for (int i = 0; i < 30; ++i) engine.Frame();
  r.time = engine.time();
  return r;
}

int LevelCount() {
  const char* all = std::getenv("FROSTROLL_ALL_LEVELS");
  if (all && std::string(all) == "1") {
    auto j = engine::LoadContentJson("levels/levels.json");
    if (j && j->contains("levels")) return static_cast<int>((*j)["levels"].size());
  }
  return 2;
}

std::string Name(int level, game::HumanMode mode) {
  return "level " + std::to_string(level) + (mode == game::HumanMode::Autopilot ? " autopilot" : " idle");
}

// One test per level, so the runner spreads them over the cores.
class WholeRace : public ::testing::TestWithParam<int> {};

// Where the Blizzard is unlocked the player uses it; afterwards the bots race on.
void ExpectBotsRaceAfterTheBlizzard(int level, const RaceResult& r) {
  if (level < GameUI::Boosters()[0].unlockLevel) return;
  ASSERT_GE(r.blizzardAt, 0.0) << "the Blizzard was not used";
  EXPECT_LE(r.longestStill, kStillSeconds) << "bot " << r.stillBot << " stood still after the freeze";
}

TEST_P(WholeRace, TheAutopilotWinsAndKicksTheBall) {
  {
    const int level = GetParam();
    SCOPED_TRACE(Name(level, game::HumanMode::Autopilot));
    const auto r = PlayRace(level, game::HumanMode::Autopilot, 11u + static_cast<uint64_t>(level));
    ASSERT_TRUE(r.ended) << "no end request within " << kRaceCap << " s (a racer is stuck)";
    EXPECT_EQ(r.crossings, 1);
    const std::string lv = std::to_string(level);
    EXPECT_GE(r.At("PLAY_LEVEL_LEVEL_" + lv), 0.0);
    // One pass per lane block, zones rising from 2.
    const int passes = r.CountPrefix("GAME_PASS_LEVEL_" + lv + "_");
    EXPECT_GE(passes, 1);
    for (int z = 2; z < 2 + passes; ++z) EXPECT_GE(r.At("GAME_PASS_LEVEL_" + lv + "_" + std::to_string(z)), 0.0) << z;
    ASSERT_TRUE(r.humanWon) << "a bot won";
    EXPECT_EQ(r.CountPrefix("GAME_MULTIPLY_PLATFORM_"), 1);
    EXPECT_GE(r.At("GAME_WIN_LEVEL_" + lv), 0.0);
    EXPECT_EQ(r.CountPrefix("GAME_LOSE_LEVEL_"), 0);
    ExpectBotsRaceAfterTheBlizzard(level, r);
  }
}

TEST_P(WholeRace, WithAnIdleHumanABotWinsAndTheLoseRequestFollowsFourSecondsLater) {
  {
    const int level = GetParam();
    SCOPED_TRACE(Name(level, game::HumanMode::Idle));
    const auto r = PlayRace(level, game::HumanMode::Idle, 5u + static_cast<uint64_t>(level));
    ASSERT_TRUE(r.ended) << "no end request within " << kRaceCap << " s (a bot is stuck)";
    EXPECT_EQ(r.crossings, 1);
    EXPECT_FALSE(r.humanWon);
    const double lose = r.At("GAME_LOSE_LEVEL_" + std::to_string(level));
    ASSERT_GE(lose, 0.0);
    EXPECT_NEAR(lose - r.crossedAt, 4.0, 0.1);
    EXPECT_EQ(r.CountPrefix("GAME_PASS_LEVEL_"), 0);
    EXPECT_EQ(r.CountPrefix("GAME_WIN_LEVEL_"), 0);
    ExpectBotsRaceAfterTheBlizzard(level, r);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeRace, ::testing::Range(1, LevelCount() + 1));

// Small levels of the launch, cart and lift rides: every racer rides each block's ride
// once, the human with the autopilot and idle.
struct RideTrack {
  const char* track;
  std::vector<const char*> rides;  // in the account, once per racer each
};
const RideTrack kRideTracks[] = {
    {"0 1 0 2 0", {"cannon", "trampoline"}},
    {"0 3 0 4 0", {"mine cart", "elevator"}},
    {"0 4 1 3 2 0", {"elevator", "cannon", "mine cart", "trampoline"}},
};

class RideRace : public ::testing::TestWithParam<int> {};

TEST_P(RideRace, EveryRacerRidesAndTheAutopilotWins) {
  const RideTrack& t = kRideTracks[GetParam()];
  SCOPED_TRACE(t.track);
  const auto r = PlayRace(3, game::HumanMode::Autopilot, 17u + static_cast<uint64_t>(GetParam()), t.track);
  ASSERT_TRUE(r.ended) << "no end request within " << kRaceCap << " s (a racer is stuck)";
  EXPECT_EQ(r.crossings, 1);
  EXPECT_TRUE(r.humanWon);
  EXPECT_EQ(r.CountPrefix("GAME_MULTIPLY_PLATFORM_"), 1);
  // A zone per ride block, counted when the human lands on snow.
  for (size_t z = 0; z < t.rides.size(); ++z)
    EXPECT_GE(r.At("GAME_PASS_LEVEL_3_" + std::to_string(z + 2)), 0.0) << z;
  for (const char* ride : t.rides) EXPECT_EQ(r.Rides(std::string("racer 0 rides the ") + ride), 1) << ride;
}

TEST_P(RideRace, WithAnIdleHumanTheBotsRideEveryBlockAndOneWins) {
  const RideTrack& t = kRideTracks[GetParam()];
  SCOPED_TRACE(t.track);
  const auto r = PlayRace(3, game::HumanMode::Idle, 29u + static_cast<uint64_t>(GetParam()), t.track);
  ASSERT_TRUE(r.ended) << "no end request within " << kRaceCap << " s (a bot is stuck)";
  EXPECT_EQ(r.crossings, 1);
  EXPECT_FALSE(r.humanWon);
  EXPECT_EQ(r.CountPrefix("GAME_PASS_LEVEL_"), 0);
  // The winner rode every block on the way.
  for (const char* ride : t.rides) EXPECT_GE(r.Rides(std::string(" rides the ") + ride), 1) << ride;
  EXPECT_EQ(r.Rides("racer 0 rides"), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RideRace, ::testing::Range(0, static_cast<int>(std::size(kRideTracks))));
// Small tracks of the climb, glide and vehicle rides: every ride kind carries the racers
// to the finish, with the autopilot and with an idle human, and the account tells each.
struct ClimbGlideTrack {
  const char* track;
  std::vector<const char*> rides;
};
const ClimbGlideTrack kClimbGlideTracks[] = {
    {"0 5 0 17 0 19 0 30 0", {"the rope climb", "the paraglider", "Santa's car", "the slide cart"}},
    {"0 6 0 18 31 0 7 0", {"the wall climb", "the zipline", "the snowmobile", "the hook gun"}},
    // each ride sets the racers down on a plain block
    {"0 18 -5 31 0 19 0", {"the zipline", "the snowmobile", "Santa's car"}},
};

class ClimbGlideRace : public ::testing::TestWithParam<size_t> {};

TEST_P(ClimbGlideRace, TheAutopilotRidesEveryLaneAndWins) {
  const ClimbGlideTrack& t = kClimbGlideTracks[GetParam()];
  SCOPED_TRACE(t.track);
  const auto r = PlayRace(1, game::HumanMode::Autopilot, 21u + GetParam(), t.track);
  ASSERT_TRUE(r.ended) << "no end request within " << kRaceCap << " s (a racer is stuck)";
  EXPECT_EQ(r.crossings, 1);
  for (const char* ride : t.rides) {
    const std::string line = std::string("Ride: racer 0 rides ") + ride;
    EXPECT_NE(std::find(r.rides.begin(), r.rides.end(), line), r.rides.end()) << line;
  }
  EXPECT_EQ(r.CountPrefix("GAME_PASS_LEVEL_1_"), static_cast<int>(t.rides.size()));
  EXPECT_TRUE(r.humanWon);
  EXPECT_GE(r.At("GAME_WIN_LEVEL_1"), 0.0);
}

// Bots get off Santa's car and the snowmobile and drop off the zipline onto the plain
// block that follows, and find their way on from there.
TEST_P(ClimbGlideRace, WithAnIdleHumanTheBotsRideToTheFinish) {
  const ClimbGlideTrack& t = kClimbGlideTracks[GetParam()];
  SCOPED_TRACE(t.track);
  const auto r = PlayRace(1, game::HumanMode::Idle, 31u + GetParam(), t.track);
  ASSERT_TRUE(r.ended) << "no end request within " << kRaceCap << " s (a bot is stuck)";
  EXPECT_EQ(r.crossings, 1);
  EXPECT_FALSE(r.humanWon);
  // The winner rode every lane of the track.
  for (const char* ride : t.rides) {
    const std::string tail = std::string(" rides ") + ride;
    EXPECT_TRUE(std::any_of(r.rides.begin(), r.rides.end(), [&](const std::string& l) {
      return l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    })) << tail;
  }
  EXPECT_GE(r.At("GAME_LOSE_LEVEL_1"), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Levels, ClimbGlideRace, ::testing::Range<size_t>(0, std::size(kClimbGlideTracks)));

}  // namespace
