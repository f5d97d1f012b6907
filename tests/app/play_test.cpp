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

// A run over a preferences file that starts at the given level.
struct LevelRun {
  explicit LevelRun(const std::string& name, int level) {
    dir = std::filesystem::temp_directory_path() / ("frostroll-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    o.prefsPath = (dir / "prefs.json").string();
    o.eventsPath = (dir / "events.jsonl").string();
    o.startTime = 1798761600;
    std::ofstream(o.prefsPath) << "{\"int\": {\"Level\": " << level << "}}";
  }
  ~LevelRun() { std::filesystem::remove_all(dir); }
  std::string Play() {
    std::ostringstream out;
    EXPECT_EQ(game::RunPlay(o, out), 0);
    return out.str();
  }
  size_t Count(const std::string& name) const {
    size_t n = 0;
    for (const auto& e : EventNames(o.eventsPath)) n += e == name ? 1 : 0;
    return n;
  }
  std::filesystem::path dir;
  game::PlayOptions o;
};

TEST(PlayRun, AWonFifthLevelIsFollowedByTheBonusLevelWithAdsShownAndTaken) {
  LevelRun run("bonus", 5);
  run.o.levels = 2;
  run.o.seed = 2;
  run.o.ads = "fill";
  run.o.watchAds = true;
  const std::string account = run.Play();
  EXPECT_EQ(run.Count("PLAY_LEVEL_LEVEL_5"), 1u);
  EXPECT_EQ(run.Count("GAME_WIN_LEVEL_5"), 1u);
  EXPECT_GE(run.Count("SHOW_INTER"), 1u);
  EXPECT_GE(run.Count("SHOW_REWARDED"), 1u);
  for (const char* line : {"Ad break: in 5 s", "Ad: interstitial on screen", "Ad: rewarded on screen",
                           "Ad: reward earned", "Track: bonus level", "Bonus level: ended",
                           "Win: bonus level done, level stays 6", "Bonus levels played: 1",
                           "Summary: levels played 2, won 2, lost 0"})
    EXPECT_NE(account.find(line), std::string::npos) << line;
  // The bonus level's clock or its hundredth coin ends it before the win screen.
  EXPECT_LT(account.find("Race: playing", account.find("Track: bonus level")), account.find("Bonus level: ended"));
}

TEST(PlayRun, WithNoAdNetworkNothingIsShownAndEveryScreenStillLeadsOn) {
  LevelRun run("noads", 5);
  run.o.levels = 1;
  run.o.seed = 2;
  run.o.ads = "none";
  run.o.watchAds = true;
  const std::string account = run.Play();
  EXPECT_EQ(account.find("Ad: "), std::string::npos);
  EXPECT_EQ(run.Count("SHOW_INTER"), 0u);
  EXPECT_EQ(run.Count("SHOW_REWARDED"), 0u);
  EXPECT_NE(account.find("Summary: levels played 1"), std::string::npos);
  EXPECT_NE(account.find("Player: taps continue on the"), std::string::npos);  // the ad button brought nothing
}

}  // namespace
