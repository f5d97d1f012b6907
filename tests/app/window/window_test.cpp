// The window command's arguments, the racers' postures, and the screenshots of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/game/play.h"
#include "app/window/game_looks.h"
#include "app/window/screenshot_recorder.h"
#include "app/window/window_command.h"
#include "platform/render/offscreen.h"

namespace {

// Tables of inputs drive the argument and posture checks, so a new case is one more row. The
// window parser answers with options when it accepts and with an error text when it refuses. The
// screenshot tests follow a fixed order: an offscreen OpenGL context, a recorder opened on a
// folder, a headless RunPlay that is handed the recorder, then a look at the files the recorder
// lists as written.
TEST(WindowArguments, GoodAndBadArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // part of the message; empty: accepted
  };
  // The bad sizes each break a different rule: "720" lacks a height, "10x10" is well formed but
  // still refused, and "720x1280x3" has text left over after a valid pair.
  const Case cases[] = {
      {{}, ""},
      {{"--seed", "7", "--prefs", "p.json", "--human", "autopilot", "--ads", "none", "--size", "720x1280"}, ""},
      {{"--screenshot", "shot.png"}, ""},
      {{"--size", "720"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "720x1280x3"}, "--size needs WIDTHxHEIGHT"},
      {{"--human", "idle"}, "--human is player or autopilot"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--ads", "lots"}, "--ads is fill, none or flaky"},
      {{"--levels", "2"}, "unknown option '--levels'"},
      {{"--seed"}, "needs a value"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
  };
  for (const Case& c : cases) {
    const auto result = game::ParseWindowArguments(c.args);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    if (c.error.empty()) {
      EXPECT_TRUE(result.options) << joined << ": " << result.error;
    } else {
      EXPECT_FALSE(result.options) << joined;
      // A substring match leaves the rest of the message free to change wording.
      EXPECT_NE(result.error.find(c.error), std::string::npos) << joined << ": " << result.error;
    }
  }
  const auto full = game::ParseWindowArguments(
      {"--seed", "7", "--prefs", "p.json", "--human", "autopilot", "--ads", "none", "--size", "720x1280"});
  ASSERT_TRUE(full.options);
  EXPECT_EQ(full.options->seed, 7u);
  EXPECT_EQ(full.options->prefsPath, "p.json");
  EXPECT_TRUE(full.options->autopilot);
  EXPECT_EQ(full.options->ads, "none");
  EXPECT_EQ(full.options->size, glm::ivec2(720, 1280));
  const auto plain = game::ParseWindowArguments({});
  EXPECT_FALSE(plain.options->autopilot);
  EXPECT_EQ(plain.options->size, glm::ivec2(540, 960));
  EXPECT_TRUE(game::ParseWindowArguments({"--help"}).help);
}

TEST(Postures, EveryAnimatorStateShowsAsAPosture) {
  struct Case {
    const char* state;
    game::Posture posture;
  };
  // Many states share one posture, and the name need not suggest it: LoseLoop shows as Fall and
  // TrampolineAir as Glide. An empty state name falls to Stand.
  const Case cases[] = {
      {"Idle", game::Posture::Stand},       {"Walk2", game::Posture::Walk},        {"Run", game::Posture::Walk},
      {"Fall", game::Posture::Fall},        {"LoseLoop", game::Posture::Fall},     {"FreeFall", game::Posture::Fall},
      {"RideSit", game::Posture::Sit},      {"CarDrive", game::Posture::Sit},      {"SnowmobileOn", game::Posture::Sit},
      {"ClimbRope", game::Posture::Climb},  {"LiftHold", game::Posture::Climb},    {"Zipline", game::Posture::Climb},
      {"Paraglide", game::Posture::Glide},  {"TrampolineAir", game::Posture::Glide}, {"Kick", game::Posture::Kick},
      {"Win2", game::Posture::Cheer},       {"", game::Posture::Stand},
  };
  for (const Case& c : cases) EXPECT_EQ(game::PostureOf(c.state), c.posture) << c.state;
}

TEST(PlayArgumentsForScreenshots, FolderAndInterval) {
  auto parsed = game::ParsePlayArguments({"--screenshots", "shots", "--screenshot-every", "0.5"});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->screenshotsDir, "shots");
  // Exact comparison works because 0.5 has an exact binary form; a value such as 0.1 would depend
  // on how it was parsed.
  EXPECT_EQ(parsed.options->screenshotEvery, 0.5);
  EXPECT_FALSE(game::ParsePlayArguments({"--screenshot-every", "0"}).options);
  EXPECT_FALSE(game::ParsePlayArguments({"--screenshots", ""}).options);
}

TEST(Screenshots, ARunWritesTheLoadingAndHomeScreensByTimeAndName) {
  std::string error;
  // A machine without OpenGL skips the test instead of failing it.
  if (!render::OffscreenContext::Create(error)) GTEST_SKIP() << "no OpenGL context offscreen: " << error;
  const auto dir = std::filesystem::temp_directory_path() / ("frostroll-shots-" + std::to_string(::getpid()));
  // Process ids get reused, so a folder left by an earlier run could hold old shots and an old
  // prefs.json.
  std::filesystem::remove_all(dir);
  game::ScreenshotRecorder recorder(dir.string(), 3.0);
  // The folder was just removed, so it has to be opened before the run, which keeps its
  // preferences there too.
  ASSERT_TRUE(recorder.Open(error)) << error;
  game::PlayOptions options;
  options.levels = 1;
  options.seed = 3;
  options.prefsPath = (dir / "prefs.json").string();
  options.maxSeconds = 9.0;  // the loading screen and the home screen
  options.quiet = true;
  options.startTime = 1798761600;
  std::ostringstream out;
  EXPECT_EQ(game::RunPlay(options, out, out, &recorder), 0);
  std::vector<std::string> names;
  for (const auto& path : recorder.written()) {
    // The size floor catches files that were created but hold next to no image data.
    EXPECT_TRUE(std::filesystem::file_size(path) > 1000) << path;
    names.push_back(std::filesystem::path(path).filename().string());
  }
  // With an interval of 3 seconds, a run of 9 has room for at least three shots.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), "0000.02-loading.png");
  bool home = false;
  // Either screen counts, since the daily one may be up when a shot falls due.
  for (const auto& n : names) home = home || n.find("-home.png") != std::string::npos || n.find("-daily.png") != std::string::npos;
  EXPECT_TRUE(home);
  std::filesystem::remove_all(dir);
}

TEST(Screenshots, AFolderThatCannotBeMadeIsRefused) {
  // /proc is a virtual filesystem of the Linux kernel that takes no new folders, even from root.
  game::ScreenshotRecorder recorder("/proc/no/such/folder", 1.0);
  std::string error;
  EXPECT_FALSE(recorder.Open(error));
  EXPECT_NE(error.find("/proc/no/such/folder"), std::string::npos);
}

}  // namespace
