// The `frostroll play` command line and a short headless run end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game/play.h"

namespace {

TEST(PlayArguments, GoodAndBadArguments) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string errorHas;
  };
  const Case cases[] = {
      {{}, true, ""},
      {{"--levels", "2", "--seed", "7", "--human", "idle", "--events", "-", "--max-seconds", "3.5", "--quiet"}, true, ""},
      {{"--levels", "0"}, false, "--levels"},
      {{"--levels", "two"}, false, "--levels"},
      {{"--seed", "-1"}, false, "--seed"},
      {{"--human", "robot"}, false, "--human"},
      {{"--max-seconds", "0"}, false, "--max-seconds"},
      {{"--max-seconds", "nan"}, false, "--max-seconds"},
      {{"--events"}, false, "needs a value"},
      {{"--colour"}, false, "unknown option"},
      {{"--ads", "none", "--watch-ads"}, true, ""},
      {{"--ads", "always"}, false, "--ads"},
      {{"--ads"}, false, "needs a value"},
  };
  for (const auto& c : cases) {
    auto r = game::ParsePlayArguments(c.args);
    EXPECT_EQ(r.options.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
    if (!c.ok) {
      EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
      EXPECT_EQ(r.error.find('\n'), std::string::npos);  // one line
    }
  }
  auto r = game::ParsePlayArguments({"--levels", "2", "--seed", "7", "--human", "idle"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->levels, 2);
  EXPECT_EQ(*r.options->seed, 7u);
  EXPECT_EQ(r.options->human, game::HumanMode::Idle);
  EXPECT_TRUE(r.options->ads.empty());
  EXPECT_FALSE(r.options->watchAds);
  auto ads = game::ParsePlayArguments({"--ads", "flaky", "--watch-ads"});
  ASSERT_TRUE(ads.options);
  EXPECT_EQ(ads.options->ads, "flaky");
  EXPECT_TRUE(ads.options->watchAds);
  EXPECT_TRUE(game::ParsePlayArguments({"--help"}).help);
}

std::vector<std::string> EventNames(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    const auto at = line.find("\"name\":\"");
    if (at != std::string::npos) names.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
  }
  return names;
}

TEST(PlayRun, LevelStartIsReportedOnlyOnTheFirstRunOverTheSamePreferences) {
  const auto dir = std::filesystem::temp_directory_path() / ("frostroll-play-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  game::PlayOptions o;
  o.levels = 1;
  o.seed = 1;
  o.prefsPath = (dir / "prefs.json").string();
  o.eventsPath = (dir / "events.jsonl").string();
  o.maxSeconds = 12;
  o.startTime = 1798761600;
  std::ostringstream out;
  EXPECT_EQ(game::RunPlay(o, out), 0);
  EXPECT_NE(out.str().find("Summary: levels played"), std::string::npos);
  EXPECT_NE(out.str().find("HUD timer: 3"), std::string::npos);
  auto first = EventNames(o.eventsPath);
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], "START_LEVEL_LEVEL_1");
  EXPECT_EQ(first[1], "PLAY_LEVEL_LEVEL_1");

  std::ostringstream again;
  EXPECT_EQ(game::RunPlay(o, again), 0);
  auto second = EventNames(o.eventsPath);
  ASSERT_GE(second.size(), 1u);
  EXPECT_EQ(second[0], "PLAY_LEVEL_LEVEL_1");
  std::ifstream prefs(o.prefsPath);
  std::stringstream text;
  text << prefs.rdbuf();
  EXPECT_NE(text.str().find("\"int\""), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
