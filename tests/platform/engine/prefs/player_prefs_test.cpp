// Player preferences: typed values, when they are written, the JSON file and its
// recovery from a broken one, and a restart over shared storage.
#include "platform/engine/prefs/player_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "tests/support/log_watch.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using engine::EngineOptions;
using engine::PlayerPrefs;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

EngineOptions WithStorage(std::shared_ptr<engine::PrefsStorage> storage) {
  EngineOptions o;
  o.prefsStorage = std::move(storage);
  return o;
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  std::shared_ptr<engine::MemoryPrefsStorage> storage = std::make_shared<engine::MemoryPrefsStorage>();
};

TEST_F(PlayerPrefsTest, TypedValuesRoundTripWithCallerDefaults) {
  Engine engine(WithStorage(storage));
  EXPECT_EQ(PlayerPrefs::GetInt("Money", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume", 0.5f), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("Name", "Player"), "Player");
  EXPECT_FALSE(PlayerPrefs::HasKey("Money"));

  PlayerPrefs::SetInt("Money", -120);
  PlayerPrefs::SetFloat("Volume", 0.25f);
  PlayerPrefs::SetString("Name", "Zoë \"the\" racer");
  EXPECT_EQ(PlayerPrefs::GetInt("Money", 5), -120);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume", 0.5f), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Zoë \"the\" racer");
  EXPECT_TRUE(PlayerPrefs::HasKey("Money"));

  // A key holds one type: another type's getter gives its default.
  PlayerPrefs::SetString("Money", "lots");
  EXPECT_EQ(PlayerPrefs::GetInt("Money", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetString("Money"), "lots");

  PlayerPrefs::DeleteKey("Money");
  EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
  EXPECT_EQ(PlayerPrefs::GetString("Money", "none"), "none");
  PlayerPrefs::DeleteKey("NeverSet");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("Volume"));
}

TEST_F(PlayerPrefsTest, WrittenAtTheEndOfAFrameWithChangesOnly) {
  Engine engine(WithStorage(storage));
  engine.RunFrames(3);
  EXPECT_EQ(storage->saves(), 0);
  PlayerPrefs::SetInt("Level", 2);
  PlayerPrefs::SetInt("Level", 3);
  EXPECT_EQ(storage->saves(), 0);
  engine.Frame();
  EXPECT_EQ(storage->saves(), 1);
  EXPECT_EQ(storage->data()->ints.at("Level"), 3);
  engine.RunFrames(3);
  EXPECT_EQ(storage->saves(), 1);
  PlayerPrefs::DeleteKey("Level");
  engine.Frame();
  EXPECT_EQ(storage->saves(), 2);
  EXPECT_EQ(storage->data()->ints.count("Level"), 0u);
  PlayerPrefs::DeleteKey("Level");  // nothing to delete: no change
  engine.Frame();
  EXPECT_EQ(storage->saves(), 2);
}

TEST_F(PlayerPrefsTest, WrittenOnQuitFocusLossAndPause) {
  struct Case {
    const char* name;
    std::function<void(Engine&)> event;
  };
  const Case cases[] = {
      {"quit", [](Engine& e) { e.Quit(); }},
      {"focus loss", [](Engine& e) { e.SetFocus(false); }},
      {"pause", [](Engine& e) { e.SetPause(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = std::make_shared<engine::MemoryPrefsStorage>();
    Engine engine(WithStorage(s));
    PlayerPrefs::SetInt("Coins", 9);
    c.event(engine);
    EXPECT_EQ(s->saves(), 1);
    EXPECT_EQ(s->data()->ints.at("Coins"), 9);
  }
}

TEST_F(PlayerPrefsTest, RestartOverSharedStorageKeepsValues) {
  {
    Engine first(WithStorage(storage));
    PlayerPrefs::SetInt("Level", 12);
    PlayerPrefs::SetFloat("Music", 0.75f);
    PlayerPrefs::SetString("Flag", "VN");
    first.Frame();
  }
  Engine second(WithStorage(storage));
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 12);
  EXPECT_EQ(PlayerPrefs::GetFloat("Music"), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("Flag"), "VN");
}

TEST_F(PlayerPrefsTest, ChangesOfTheLastFrameAreKeptWhenTheEngineEnds) {
  {
    Engine first(WithStorage(storage));
    PlayerPrefs::SetInt("Late", 1);
  }
  Engine second(WithStorage(storage));
  EXPECT_EQ(PlayerPrefs::GetInt("Late"), 1);
}

class JsonPrefsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("frostroll-prefs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = dir / "prefs.json";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::shared_ptr<engine::JsonFilePrefsStorage> Storage() {
    return std::make_shared<engine::JsonFilePrefsStorage>(path.string());
  }
  fs::path dir, path;
};

TEST_F(JsonPrefsFileTest, FileHoldsThreeTypedMembersWrittenAtomically) {
  {
    Engine engine(WithStorage(Storage()));
    EXPECT_FALSE(fs::exists(path));
    PlayerPrefs::SetInt("Money", 300);
    PlayerPrefs::SetFloat("Sound", 0.1f);
    PlayerPrefs::SetString("Name", "Ana");
    engine.Frame();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    const auto j = nlohmann::json::parse(ReadFile(path));
    EXPECT_EQ(j, nlohmann::json::parse(R"({"int":{"Money":300},"float":{"Sound":0.1},"string":{"Name":"Ana"}})"));
    EXPECT_TRUE(j["float"]["Sound"].is_number_float());
  }
  Engine again(WithStorage(Storage()));
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 300);
  EXPECT_EQ(PlayerPrefs::GetFloat("Sound"), 0.1f);  // exact after the round trip
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ana");
  EXPECT_EQ(again.log().Count(engine::LogLevel::Warning), 0u);
}

TEST_F(JsonPrefsFileTest, EmptyMembersAndMissingMembersAreFine) {
  for (const char* text : {R"({"int":{},"float":{},"string":{}})", R"({"int":{"A":1}})", "{}"}) {
    SCOPED_TRACE(text);
    WriteFile(path, text);
    Engine engine(WithStorage(Storage()));
    EXPECT_EQ(engine.log().Count(engine::LogLevel::Warning), 0u);
    EXPECT_TRUE(fs::exists(path));
  }
}

TEST_F(JsonPrefsFileTest, BrokenFileIsMovedAsideWithAWarningAndDefaultsUsed) {
  const char* broken[] = {
      "not json at all",
      "",
      R"([1, 2, 3])",
      R"("just a string")",
      R"({"int": {"Money": "lots"}})",
      R"({"int": {"Money": 1.5}})",
      R"({"int": {"Money": 99999999999}})",
      R"({"float": {"Sound": true}})",
      R"({"float": {"Sound": 1e300}})",
      R"({"string": {"Name": 7}})",
      R"({"int": [1]})",
      R"({"string": "Ana"})",
      R"({"int": {"Money": 300}, "float": {"Sound": 0.5})",
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(path, text);
    Engine engine(WithStorage(Storage()));
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("Sound", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Name"));
    EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, path.string()));
    EXPECT_TRUE(fs::exists(path.string() + ".corrupt"));
    EXPECT_EQ(ReadFile(path.string() + ".corrupt"), text);  // kept for a person to look at
    EXPECT_FALSE(fs::exists(path));

    // The game carries on and writes a good file again.
    PlayerPrefs::SetInt("Money", 1);
    engine.Frame();
    EXPECT_EQ(nlohmann::json::parse(ReadFile(path))["int"]["Money"], 1);
  }
}

TEST_F(JsonPrefsFileTest, EarlierCorruptCopyIsNotOverwritten) {
  WriteFile(path.string() + ".corrupt", "first");
  WriteFile(path, "second");
  Engine engine(WithStorage(Storage()));
  EXPECT_EQ(ReadFile(path.string() + ".corrupt"), "first");
  EXPECT_EQ(ReadFile(path.string() + ".corrupt1"), "second");
}

TEST_F(JsonPrefsFileTest, UnreadablePathIsMovedAsideToo) {
  fs::create_directories(path);  // a directory where the file should be
  Engine engine(WithStorage(Storage()));
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, path.string()));
  EXPECT_TRUE(fs::is_directory(path.string() + ".corrupt"));
  PlayerPrefs::SetInt("Money", 2);
  engine.Frame();
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST_F(JsonPrefsFileTest, FailedWriteIsLoggedAndRetried) {
  auto storage = std::make_shared<engine::JsonFilePrefsStorage>((dir / "blocked" / "prefs.json").string());
  WriteFile(dir / "blocked", "a file, not a folder");
  Engine engine(WithStorage(storage));
  PlayerPrefs::SetInt("Money", 3);
  engine.Frame();
  EXPECT_TRUE(ErrorLogged(engine.log(), "prefs.json"));
  EXPECT_TRUE(engine.prefs().dirty());  // still to be written
  fs::remove(dir / "blocked");
  fs::create_directories(dir / "blocked");
  engine.Frame();
  EXPECT_FALSE(engine.prefs().dirty());
  EXPECT_TRUE(fs::exists(dir / "blocked" / "prefs.json"));
}

TEST_F(JsonPrefsFileTest, TextThatIsNotUtf8IsStillWritten) {
  {
    Engine engine(WithStorage(Storage()));
    PlayerPrefs::SetString("Name", std::string("Bad\xff\xfe", 5));
    PlayerPrefs::SetString(std::string("Key\xc3", 4), "v");
    PlayerPrefs::SetInt("Money", 5);
    engine.Frame();
    EXPECT_FALSE(engine.prefs().dirty());
  }
  Engine again(WithStorage(Storage()));
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 5);
  EXPECT_TRUE(PlayerPrefs::HasKey("Name"));
}

TEST(PrefsJsonTest, ToJsonAndFromJsonAgree) {
  engine::PrefsData data;
  data.ints = {{"a", 1}, {"b", -2147483647 - 1}, {"c", 2147483647}};
  data.floats = {{"f", 3.5f}, {"g", -0.001f}, {"h", 1e-30f}};
  data.strings = {{"s", "line\nbreak"}, {"t", ""}};
  std::string error;
  auto back = engine::JsonFilePrefsStorage::FromJson(engine::JsonFilePrefsStorage::ToJson(data), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, data);
  EXPECT_TRUE(error.empty());
}

}  // namespace
