// The `frostroll play` command line and a short headless run end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/game/play.h"

namespace {

// Checks the command line parser by itself, then plays whole runs in-process through game::RunPlay
// and judges them from outside: the exit code, the account text, the events file and the
// preferences file. Seed and start time are fixed for the runs, and their working files sit in
// temporary folders named with the process id. A second run over the same preferences continues
// from what the first one stored, so the order of runs inside a test matters, whereas the events
// file is read as the record of the latest run.
TEST(PlayArguments, GoodAndBadArguments) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    // Looked at just for refused arguments; the error must contain this text, usually the option's
    // name.
    std::string errorHas;
  };
  // The seed rows sit on the edge of 64 bits: 18446744073709551615 is 2^64 - 1 and passes, one
  // more is refused instead of wrapping to 0.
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
      {{"--consent", "refused"}, true, ""},
      {{"--consent", "form-error"}, true, ""},
      {{"--consent", "maybe"}, false, "--consent"},
      {{"--consent"}, false, "needs a value"},
      {{"--remote", "values.json"}, true, ""},
      {{"--remote", ""}, false, "--remote"},
      {{"--remote"}, false, "needs a value"},
      // Numbers are digits only: no space, sign, base prefix or exponent.
      {{"--seed", " -1"}, false, "--seed"},
      {{"--seed", " 1"}, false, "--seed"},
      {{"--seed", "1 "}, false, "--seed"},
      {{"--seed", "+1"}, false, "--seed"},
      {{"--seed", "0x10"}, false, "--seed"},
      {{"--seed", "18446744073709551616"}, false, "--seed"},
      {{"--seed", "18446744073709551615"}, true, ""},
      {{"--levels", " 2"}, false, "--levels"},
      {{"--levels", "+2"}, false, "--levels"},
      {{"--levels", "2e1"}, false, "--levels"},
      {{"--levels", "100001"}, false, "--levels"},
      {{"--max-seconds", " 3"}, false, "--max-seconds"},
      {{"--max-seconds", "-3"}, false, "--max-seconds"},
      {{"--max-seconds", "1e2"}, false, "--max-seconds"},
      {{"--max-seconds", "inf"}, false, "--max-seconds"},
      {{"--max-seconds", "0x1p3"}, false, "--max-seconds"},
      {{"--max-seconds", "3."}, false, "--max-seconds"},
      {{"--max-seconds", ".5"}, false, "--max-seconds"},
      {{"--max-seconds", "0.5"}, true, ""},
      {{"--start-time", "-1"}, false, "--start-time"},
      {{"--start-time", "1798761600 "}, false, "--start-time"},
  };
  for (const auto& c : cases) {
    auto r = game::ParsePlayArguments(c.args);
    // The first row has no arguments at all, hence the guard before args[0] is printed.
    EXPECT_EQ(r.options.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
    if (!c.ok) {
      EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
      EXPECT_EQ(r.error.find('\n'), std::string::npos);  // one line
    }
  }
  // The table proves acceptance alone; from here on the parsed values themselves are compared.
  auto r = game::ParsePlayArguments({"--levels", "2", "--seed", "7", "--human", "idle"});
  // Must stop the test on failure, since the lines below dereference the options.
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
  // 2.25 has an exact binary form, so comparing with == is sound here.
  EXPECT_EQ(*game::ParsePlayArguments({"--max-seconds", "2.25"}).options->maxSeconds, 2.25);
}

// The events' names in order, ad impressions left out (they come whenever an ad pays).
std::vector<std::string> EventNames(const std::string& path) {
  // A file that cannot be opened yields an empty list, which is why callers check the size before
  // they index.
  std::ifstream in(path);
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    // Matches compact JSON, without a space after the colon; a line that lacks this exact text is
    // skipped.
    const auto at = line.find("\"name\":\"");
    if (at == std::string::npos) continue;
    // The searched text is 8 characters long, so the name starts at at + 8. For
    // {"name":"SPIN_FREE" at is 1, the name starts at 9, the closing quote is at 18, and 18 - 1 -
    // 8 gives 9 characters.
    std::string name = line.substr(at + 8, line.find('"', at + 8) - at - 8);
    if (name != "ad_impression") names.push_back(std::move(name));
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
  o.maxSeconds = 28;  // the start-up app-open ad comes first
  o.startTime = 1798761600;
  std::ostringstream out;
  EXPECT_EQ(game::RunPlay(o, out), 0);
  EXPECT_NE(out.str().find("Summary: levels played"), std::string::npos);
  EXPECT_NE(out.str().find("HUD timer: 3"), std::string::npos);
  auto first = EventNames(o.eventsPath);
  // Guards the two index reads below; with fewer events the test stops here.
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], "START_LEVEL_LEVEL_1");
  EXPECT_EQ(first[1], "PLAY_LEVEL_LEVEL_1");

  // The same options are used again, so this run finds the preferences the first one saved.
  std::ostringstream again;
  EXPECT_EQ(game::RunPlay(o, again), 0);
  auto second = EventNames(o.eventsPath);
  ASSERT_GE(second.size(), 1u);
  // This would be START_LEVEL_LEVEL_1 if the second run appended to the events file, so the check
  // also relies on each run starting that file anew.
  EXPECT_EQ(second[0], "PLAY_LEVEL_LEVEL_1");
  std::ifstream prefs(o.prefsPath);
  std::stringstream text;
  text << prefs.rdbuf();
  EXPECT_NE(text.str().find("\"int\""), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(PlayRun, TheRunEndsWithTheWeekOfNotificationsAndTheRemoteValuesFileIsUsed) {
  const auto dir = std::filesystem::temp_directory_path() / ("frostroll-notify-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  game::PlayOptions o;
  o.levels = 1;
  o.seed = 3;
  o.prefsPath = (dir / "prefs.json").string();
  o.maxSeconds = 20;
  o.startTime = 1798761600 + 5 * 86400 + 15 * 3600;  // Wednesday 2027-01-06 15:00
  o.remotePath = (dir / "remote.json").string();
  // The temporary stream closes at the end of the statement, so the values are on disk before the
  // run reads them.
  std::ofstream(o.remotePath) << R"({"Time_Show_Ads": 5, "activeNative": true})";
  std::ostringstream out;
  EXPECT_EQ(game::RunPlay(o, out), 0);
  const std::string account = out.str();
  EXPECT_NE(account.find("Remote data loaded and ready"), std::string::npos);
  // Two times a day, 11:00 and 20:00, over seven days make 14.
  const size_t list = account.find("Notifications scheduled: 14\n");
  ASSERT_NE(list, std::string::npos);
  // The run starts at 15:00 on the 6th, so that day's 11:00 has passed and its slot moves a week
  // on to the 13th, while 20:00 is still to come.
  for (const char* when : {"2027-01-13 11:00", "2027-01-06 20:00", "2027-01-07 11:00", "2027-01-07 20:00",
                           "2027-01-12 11:00", "2027-01-12 20:00"})
    EXPECT_NE(account.find(std::string("  ") + when + " every 7 days: ", list), std::string::npos) << when;
  // Searched from the list's heading onwards, so the same time earlier in the account would not
  // count.
  EXPECT_EQ(account.find("2027-01-06 11:00", list), std::string::npos);

  // Opening the stream again truncates the file, leaving text that is not valid JSON.
  std::ofstream(o.remotePath) << "[not an object";
  std::ostringstream refused, err;
  // An unusable values file gives exit code 2, with the reason on the separate error stream.
  EXPECT_EQ(game::RunPlay(o, refused, err), 2);
  EXPECT_NE(err.str().find("cannot use the remote values"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// A run over a preferences file that starts at the given level.
struct LevelRun {
  // Writes a store that holds nothing but the level, for example {"int": {"Level": 5}}, so other
  // values start from their defaults.
  explicit LevelRun(const std::string& name, int level) {
    dir = std::filesystem::temp_directory_path() / ("frostroll-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    o.prefsPath = (dir / "prefs.json").string();
    o.eventsPath = (dir / "events.jsonl").string();
    o.startTime = 1798761600;
    std::ofstream(o.prefsPath) << "{\"int\": {\"Level\": " << level << "}}";
  }
  // Runs on an early return from a failed ASSERT too, so the folder does not stay behind.
  ~LevelRun() { std::filesystem::remove_all(dir); }
  // May be called repeatedly: the preferences carry over from one call to the next. A nonzero exit
  // code is recorded as a failure, but the account is still returned.
  std::string Play() {
    std::ostringstream out;
    EXPECT_EQ(game::RunPlay(o, out), 0);
    return out.str();
  }
  // Counts in the events file as the latest run left it. EventNames drops "ad_impression", so
  // asking for that name gives 0.
  size_t Count(const std::string& name) const {
    size_t n = 0;
    for (const auto& e : EventNames(o.eventsPath)) n += e == name ? 1 : 0;
    return n;
  }
  std::filesystem::path dir;
  game::PlayOptions o;
};

TEST(PlayRun, RunsOnConsecutiveDaysWalkTheDailyCalendar) {
  LevelRun run("daily", 1);
  run.o.levels = 1;
  run.o.seed = 3;
  run.o.maxSeconds = 40;  // past the start-up ad
  const int64_t day = 24 * 3600;
  // Nine in the morning of the first day; the steps below move on from here by whole days.
  const int64_t first = *run.o.startTime + 9 * 3600;
  struct Step {
    int64_t at;
    int claimed;
    int freeSpins;  // the stored free spin leads from a later claim to the wheel; -1: either
  };
  // A fresh file, the next day, then three days later (two days missed).
  for (const Step& step : {Step{first, 1, 0}, Step{first + day, 2, 1}, Step{first + 4 * day, 1, -1}}) {
    run.o.startTime = step.at;
    const std::string account = run.Play();
    // Exactly one claim proves two things: the reward was due, and it was not paid twice in the
    // run.
    EXPECT_EQ(run.Count("CLAIM_DAILY_DAY_" + std::to_string(step.claimed)), 1u) << account;
    if (step.freeSpins >= 0) {
      EXPECT_EQ(run.Count("SPIN_FREE"), static_cast<size_t>(step.freeSpins)) << step.at;
    }
    // Read from the file rather than from memory, to show that the claimed day was saved for the
    // next run.
    const auto stored = nlohmann::json::parse(std::ifstream(run.o.prefsPath));
    EXPECT_EQ(stored["int"].value("Daily", 0), step.claimed) << step.at;
  }
  // The same day again: nothing is due.
  run.Play();
  // The start time is still that of the last step. The claim event of that step must be gone as
  // well, which holds because the events file covers just this run.
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(run.Count("CLAIM_DAILY_DAY_" + std::to_string(d)), 0u) << d;
}

TEST(PlayRun, AWonFifthLevelIsFollowedByTheBonusLevelWithAdsShownAndTaken) {
  LevelRun run("bonus", 5);
  // One for level 5 and one for the bonus level that its win brings.
  run.o.levels = 2;
  run.o.seed = 2;
  run.o.ads = "fill";
  run.o.watchAds = true;
  const std::string account = run.Play();
  EXPECT_EQ(run.Count("PLAY_LEVEL_LEVEL_5"), 1u);
  EXPECT_EQ(run.Count("GAME_WIN_LEVEL_5"), 1u);
  EXPECT_GE(run.Count("SHOW_INTER"), 1u);
  EXPECT_GE(run.Count("SHOW_REWARDED"), 1u);
  // Each line is looked for by itself, so this loop does not check their order. Winning level 5
  // moves the stored level to 6, and the bonus level leaves it there even though it counts as a
  // level played.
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
  // The colon matters: "Ad break: " does not match this text, so just the lines about an ad itself
  // are ruled out.
  EXPECT_EQ(account.find("Ad: "), std::string::npos);
  EXPECT_EQ(run.Count("SHOW_INTER"), 0u);
  EXPECT_EQ(run.Count("SHOW_REWARDED"), 0u);
  EXPECT_NE(account.find("Summary: levels played 1"), std::string::npos);
  EXPECT_NE(account.find("Player: taps continue on the"), std::string::npos);  // the ad button brought nothing
}

TEST(PlayRun, ARefusedConsentAsksForNoPersonalisedAdAndEveryPaidImpressionIsAnEvent) {
  LevelRun run("consent", 1);
  run.o.levels = 1;
  run.o.seed = 4;
  run.o.ads = "fill";
  run.o.consent = "refused";
  run.o.maxSeconds = 30;
  const std::string account = run.Play();
  // Fragments that end in a space or a semicolon are followed by text that may vary, so they stop
  // there.
  for (const char* line : {"Consent: not given; ads are requested without personalisation", "Start-up ad slot: ",
                           "Banner: the ", "App State changed to : Background",
                           "Ads: consent not given; "})
    EXPECT_NE(account.find(line), std::string::npos) << line;
  EXPECT_NE(account.find(" ad requests, none personalised"), std::string::npos);

  // Each "ad_impression" carries the parameters of its source, in their order.
  const std::vector<std::vector<std::string>> families = {
      {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency", "value"},
      {"ad_source", "ad_format", "currency", "value"},
      {"ad_platform", "currency", "value"}};
  std::ifstream in(run.o.eventsPath);
  std::string line;
  int impressions = 0;
  while (std::getline(in, line)) {
    // The ordered variant keeps keys as the file has them; plain json would sort them, and the
    // comparison of order below would mean nothing.
    const auto e = nlohmann::ordered_json::parse(line);
    if (e["name"] != "ad_impression") continue;
    ++impressions;
    std::vector<std::string> keys;
    for (const auto& [key, value] : e["params"].items()) keys.push_back(key);
    // Whole lists are compared, so a missing, extra or misplaced parameter fails.
    EXPECT_NE(std::find(families.begin(), families.end(), keys), families.end()) << line;
    EXPECT_TRUE(e["params"]["value"].is_number()) << line;
  }
  // Without this the loop would pass on a file that holds no impressions.
  EXPECT_GE(impressions, 1);
}

// Hand-made preferences files and unusual paths: each case writes the file, plays a short
// run and looks at what the store then holds and what the account and standard error said.
class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder, so tests of this fixture do not meet each other's
    // files.
    dir = std::filesystem::temp_directory_path() /
          ("frostroll-hostile-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    o.prefsPath = (dir / "prefs.json").string();
    o.seed = 3;
    o.levels = 1;
    // A short limit is enough, since these tests look at how files are opened and saved rather
    // than at a whole race.
    o.maxSeconds = 3;
    o.quiet = true;
    o.startTime = 1798761600;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Both streams are emptied first, so what a test reads afterwards belongs to the latest run
  // alone. The exit code is left for the caller to judge.
  int Play() {
    out.str("");
    err.str("");
    return game::RunPlay(o, out, err);
  }
  // Binary mode keeps the bytes as they are on disk, for exact comparison. A file that cannot be
  // opened reads as an empty string.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts line ends, so a last line without one would not be counted.
  long ErrLines() const {
    const std::string text = err.str();
    return std::count(text.begin(), text.end(), '\n');
  }
  // A missing or malformed store makes parse throw, which fails the test.
  nlohmann::json Stored() const { return nlohmann::json::parse(Read(o.prefsPath)); }
  std::filesystem::path dir;
  game::PlayOptions o;
  std::ostringstream out, err;
};

TEST_F(HostileFiles, BadValuesFallBackAloneAndTheAccountSaysSoInOneLine) {
  struct Case {
    std::string file;
    std::string said;  // in the account's preferences line
    int money;         // what the store holds after the run
  };
  // 4294967296 is 2^32, too large for a 32-bit integer, and 2.0 is refused although its value is
  // whole. In the last row Money itself is the bad value, so it drops to 0 where the other rows
  // keep 300.
  const Case cases[] = {
      {R"({"int": {"Money": 300, "Level": "5"}})", R"(int "Level" is not an integer)", 300},
      {R"({"int": {"Money": 300, "Level": 2.0}})", R"(int "Level" is not an integer)", 300},
      {R"({"int": {"Money": 300, "Level": 4294967296}})", R"(int "Level" is out of range)", 300},
      {R"({"int": {"Money": 300}, "string": {"Player.Name": 5}})", R"(string "Player.Name" is not a string)", 300},
      {R"({"int": {"Money": 300}, "float": {"Music.Volume": "loud"}})", R"(float "Music.Volume" is not a number)",
       300},
      {R"({"int": {"Money": "300"}})", R"(int "Money" is not an integer)", 0},
  };
  // The preferences line has to appear in quiet runs as well.
  for (const bool quiet : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file);
      // Starts from an empty folder, so a ".corrupt" file from the previous case cannot satisfy
      // the check below.
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      std::ofstream(o.prefsPath) << c.file;
      o.quiet = quiet;
      EXPECT_EQ(Play(), 0);
      size_t lines = 0;
      std::istringstream account(out.str());
      for (std::string line; std::getline(account, line);)
        if (line.rfind("Preferences file ", 0) == 0) {
          ++lines;
          EXPECT_NE(line.find(c.said), std::string::npos) << line;
          EXPECT_NE(line.find(o.prefsPath), std::string::npos) << line;
        }
      EXPECT_EQ(lines, 1u) << out.str();
      EXPECT_EQ(Stored()["int"].value("Money", 0), c.money);
      // The original text is kept byte for byte beside the new store, so a player's file is not
      // lost when a value is dropped.
      EXPECT_EQ(Read(o.prefsPath + ".corrupt"), c.file);
      EXPECT_TRUE(err.str().empty()) << err.str();
    }
  }
}

TEST_F(HostileFiles, UnknownMembersSurviveARunAndAStoredLevelBelowOneIsLevelOne) {
  std::ofstream(o.prefsPath) << R"({"int": {"Level": -5}, "sync": {"device": "phone", "at": [2026, 1]}})";
  EXPECT_EQ(Play(), 0);
  // Neither an unknown member nor a level below one counts as damage, so nothing is reported.
  EXPECT_EQ(out.str().find("Preferences file "), std::string::npos);
  const auto j = Stored();
  // Compared as parsed values, so a change of spacing or key order on saving does not matter.
  EXPECT_EQ(j["sync"], nlohmann::json::parse(R"({"device": "phone", "at": [2026, 1]})"));
  EXPECT_EQ(j["int"]["Level"], 1);
}

TEST_F(HostileFiles, AFiftyMegabyteFileIsSetAsideAtOnce) {
  {
    // The enclosing block closes the stream, so the whole file is on disk before the run opens it.
    std::ofstream file(o.prefsPath, std::ios::binary);
    // 50 << 20 is 52428800 bytes of name, fifty times the limit of 1048576.
    file << R"({"int": {"Level": 3}, "string": {"Player.Name": ")" << std::string(50 << 20, 'x') << R"("}})";
  }
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Play(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  EXPECT_NE(out.str().find("is larger than 1048576 bytes"), std::string::npos) << out.str();
  // The name alone fills 50 << 20 bytes, so with the text around it the untouched original must be
  // larger than that.
  EXPECT_GT(std::filesystem::file_size(o.prefsPath + ".corrupt"), 50u << 20);
  // The new store is small, which shows that the long name was not carried over.
  EXPECT_LT(std::filesystem::file_size(o.prefsPath), 4096u);
}

TEST_F(HostileFiles, APlaceThatCannotHoldTheFileEndsTheRunWithCodeTwoBeforeAnythingIsWritten) {
  std::filesystem::create_directories(dir / "folder");
  // Gives the folder something to lose, so the checks at the end can tell that it was left alone.
  std::ofstream(dir / "folder" / "mine") << "kept";
  std::ofstream(dir / "plain") << "a file";
  struct Case {
    std::string path;
    std::string why;
  };
  const Case cases[] = {
      {(dir / "folder").string(), "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {(dir / "plain" / "prefs.json").string(), "is not a folder"},
      {"/sys/frostroll-prefs.json", "nothing can be written"},
  };
  // Set so that its absence afterwards shows the run was refused before the events file was
  // created.
  o.eventsPath = (dir / "events.jsonl").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    o.prefsPath = c.path;
    EXPECT_EQ(Play(), 2);
    EXPECT_TRUE(out.str().empty()) << out.str();
    EXPECT_EQ(ErrLines(), 1);
    EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir / "events.jsonl"));
  }
  EXPECT_EQ(Read(dir / "folder" / "mine"), "kept");
  EXPECT_EQ(Read(dir / "plain"), "a file");
  // A folder in the way is not set aside under a ".corrupt" name, as a damaged file would be.
  EXPECT_FALSE(std::filesystem::exists(dir / "folder.corrupt"));
  // With enough rights a rename or rewrite could replace the device by a regular file, so its type
  // is checked.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(HostileFiles, EventsThatCannotBeWrittenAreToldOnStandardErrorAndFailTheRun) {
  std::filesystem::create_directories(dir / "folder");
  struct Case {
    std::string path;
    // 2 when the file cannot be opened, so the run is refused; 1 when it opens but writing fails.
    int code;
  };
  const Case cases[] = {
      {(dir / "missing" / "events.jsonl").string(), 2},
      {(dir / "folder").string(), 2},
      {"/dev/full", 1},  // opens, then every write fails: the disk is full
  };
  o.maxSeconds = 8;  // past the loading screen, into the race's first events
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The device exists on Linux but not on every system, so its case is skipped where it is
    // missing.
    if (c.path == "/dev/full" && !std::filesystem::exists("/dev/full")) continue;
    o.eventsPath = c.path;
    EXPECT_EQ(Play(), c.code);
    // One line even for /dev/full, where more than one event may fail to be written.
    EXPECT_EQ(ErrLines(), 1) << err.str();
    EXPECT_NE(err.str().find(c.path), std::string::npos) << err.str();
    // The trouble is told on the error stream alone; the account stays free of it.
    EXPECT_EQ(out.str().find(c.path), std::string::npos) << out.str();
  }
}

}  // namespace
