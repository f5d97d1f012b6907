// Recorded runs of `frostroll play`: the account it prints, the analytics events it writes
// and the preferences it leaves, for a few seeds and starting levels, compared line by
// line with the copies kept in tests/app/recorded_runs/. A change of engine internals
// must leave them as they are; a change of behaviour made on purpose re-records them:
//   FROSTROLL_RECORD=1 build/test/frostroll_tests --gtest_filter='Recorded/RecordedRun.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game/play.h"

namespace {

struct RecordedCase {
  const char* name;
  int startLevel;  // 0: a fresh preferences file
  int levels;
  uint64_t seed;
  game::HumanMode human;
  const char* ads;  // network profile; empty: the settings' own
  bool watchAds;
};

const RecordedCase kCases[] = {
    {"first_level_autopilot", 0, 1, 1, game::HumanMode::Autopilot, "", false},
    {"second_level_idle", 2, 1, 7, game::HumanMode::Idle, "", false},
    {"fifth_level_and_bonus_with_ads", 5, 2, 2, game::HumanMode::Autopilot, "fill", true},
    {"third_level_flaky_ads", 3, 1, 3, game::HumanMode::Autopilot, "flaky", true},
};

void PrintTo(const RecordedCase& c, std::ostream* os) { *os << c.name; }

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// One run, as one text: the account, the events and the preferences file.
std::string Play(const RecordedCase& c) {
  // The system language comes from the environment; fix it so every machine plays the same.
  ScopedEnv language("LANGUAGE", "en_US"), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr),
      lang("LANG", "en_US.UTF-8");
  const auto dir = std::filesystem::temp_directory_path() /
                   ("frostroll-recorded-" + std::string(c.name) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  game::PlayOptions o;
  o.levels = c.levels;
  o.seed = c.seed;
  o.human = c.human;
  o.ads = c.ads;
  o.watchAds = c.watchAds;
  o.prefsPath = (dir / "prefs.json").string();
  o.eventsPath = (dir / "events.jsonl").string();
  o.startTime = 1798761600;
  if (c.startLevel > 0) std::ofstream(o.prefsPath) << "{\"int\": {\"Level\": " << c.startLevel << "}}";
  std::ostringstream out;
  const int code = game::RunPlay(o, out);
  std::string account = out.str();
  ReplaceAll(account, o.prefsPath, "<prefs>");
  std::string text = "== exit code " + std::to_string(code) + "\n== account\n" + account + "== events\n" +
                     ReadFile(o.eventsPath) + "== preferences\n" + ReadFile(o.prefsPath) + "\n";
  std::filesystem::remove_all(dir);
  return text;
}

std::filesystem::path GoldenPath(const RecordedCase& c) {
  return std::filesystem::path(__FILE__).parent_path() / "recorded_runs" / (std::string(c.name) + ".txt");
}

class RecordedRun : public ::testing::TestWithParam<RecordedCase> {};

TEST_P(RecordedRun, PlaysAsRecorded) {
  const RecordedCase& c = GetParam();
  const std::string actual = Play(c);
  const auto golden = GoldenPath(c);
  const char* record = std::getenv("FROSTROLL_RECORD");
  if (record && std::string(record) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary | std::ios::trunc) << actual;
    GTEST_SKIP() << "recorded " << golden.string();
  }
  const std::string hint =
      "\nIf the change of behaviour is intended, re-record with\n"
      "  FROSTROLL_RECORD=1 build/test/frostroll_tests --gtest_filter='Recorded/RecordedRun.*'\n"
      "and commit tests/app/recorded_runs/.";
  ASSERT_TRUE(std::filesystem::exists(golden)) << "no recording at " << golden.string() << hint;
  const auto want = Lines(ReadFile(golden));
  const auto got = Lines(actual);
  if (want == got) return;
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const auto actualPath =
      std::filesystem::temp_directory_path() / ("frostroll-recorded-" + std::string(c.name) + ".actual.txt");
  std::ofstream(actualPath, std::ios::binary | std::ios::trunc) << actual;
  ADD_FAILURE() << c.name << " differs from its recording at line " << at + 1 << "\n  recorded: "
                << (at < want.size() ? want[at] : "(end)") << "\n  now:      " << (at < got.size() ? got[at] : "(end)")
                << "\nThe whole run is in " << actualPath.string() << hint;
}

INSTANTIATE_TEST_SUITE_P(Recorded, RecordedRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RecordedCase>& info) { return std::string(info.param.name); });

}  // namespace
