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

// Binary mode keeps the bytes as they are, so contents can be compared exactly. A file that cannot
// be opened reads as empty text.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The stream closes on return, so the text is in place before an
// engine loads it. The folder must exist already.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Leaves the other options at their defaults. The test can keep its own pointer to the storage and
// look into it while the engine uses it.
EngineOptions WithStorage(std::shared_ptr<engine::PrefsStorage> storage) {
  EngineOptions o;
  o.prefsStorage = std::move(storage);
  return o;
}

// The storage belongs to the fixture and outlives the engines built in a test, so it stands for
// what survives a restart. Each test gets a new, empty one.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  std::shared_ptr<engine::MemoryPrefsStorage> storage = std::make_shared<engine::MemoryPrefsStorage>();
};

TEST_F(PlayerPrefsTest, TypedValuesRoundTripWithCallerDefaults) {
  // The static PlayerPrefs calls work on the running engine, so it has to be built before the
  // first of them.
  Engine engine(WithStorage(storage));
  EXPECT_EQ(PlayerPrefs::GetInt("Money", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume", 0.5f), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("Name", "Player"), "Player");
  // Asking with a default must not store that default.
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
  // The string took the key over from the integer, so the old -120 is gone as well.
  EXPECT_EQ(PlayerPrefs::GetInt("Money", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetString("Money"), "lots");

  PlayerPrefs::DeleteKey("Money");
  EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
  EXPECT_EQ(PlayerPrefs::GetString("Money", "none"), "none");
  // Deleting a key that was never set is allowed.
  PlayerPrefs::DeleteKey("NeverSet");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("Volume"));
}

// saves() counts the writes and data() is what the last one stored. Setters and deletes only mark
// a change; the end of the frame writes it, and a frame without changes writes nothing.
TEST_F(PlayerPrefsTest, WrittenAtTheEndOfAFrameWithChangesOnly) {
  Engine engine(WithStorage(storage));
  engine.RunFrames(3);
  EXPECT_EQ(storage->saves(), 0);
  PlayerPrefs::SetInt("Level", 2);
  // Two changes in one frame give one write, which holds the later value.
  PlayerPrefs::SetInt("Level", 3);
  EXPECT_EQ(storage->saves(), 0);
  engine.Frame();
  EXPECT_EQ(storage->saves(), 1);
  EXPECT_EQ(storage->data()->ints.at("Level"), 3);
  engine.RunFrames(3);
  EXPECT_EQ(storage->saves(), 1);
  // Removing a stored key is a change too, so it costs a write.
  PlayerPrefs::DeleteKey("Level");
  engine.Frame();
  EXPECT_EQ(storage->saves(), 2);
  EXPECT_EQ(storage->data()->ints.count("Level"), 0u);
  PlayerPrefs::DeleteKey("Level");  // nothing to delete: no change
  engine.Frame();
  EXPECT_EQ(storage->saves(), 2);
}

// These events must write at once, since a game that is leaving or losing the foreground may get
// no further frame. No frame is run between the change and the check.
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
    // A new storage for each case keeps the count of writes at exactly one. It is read while the
    // engine still lives, so a write at the engine's end cannot hide a missing one.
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
    // The inner block ends the first engine before the second is built, so the values can only
    // arrive through the storage.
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
    // No frame is run here, unlike in the test above, so the write has to come from the engine's
    // own end.
    Engine first(WithStorage(storage));
    PlayerPrefs::SetInt("Late", 1);
  }
  Engine second(WithStorage(storage));
  EXPECT_EQ(PlayerPrefs::GetInt("Late"), 1);
}

class JsonPrefsFileTest : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time out of each other's
  // folder. Anything left there by an earlier run is removed first.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("frostroll-prefs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = dir / "prefs.json";
  }
  void TearDown() override { fs::remove_all(dir); }
  // Each call builds a separate storage over the same path, so a second engine has to read the
  // file, as after a real restart.
  std::shared_ptr<engine::JsonFilePrefsStorage> Storage() {
    return std::make_shared<engine::JsonFilePrefsStorage>(path.string());
  }
  fs::path dir, path;
};

TEST_F(JsonPrefsFileTest, FileHoldsThreeTypedMembersWrittenAtomically) {
  {
    Engine engine(WithStorage(Storage()));
    // Starting up with nothing stored must not create a file.
    EXPECT_FALSE(fs::exists(path));
    PlayerPrefs::SetInt("Money", 300);
    PlayerPrefs::SetFloat("Sound", 0.1f);
    PlayerPrefs::SetString("Name", "Ana");
    engine.Frame();
    ASSERT_TRUE(fs::exists(path));
    // The temporary file beside the real one must be gone after a finished write.
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    const auto j = nlohmann::json::parse(ReadFile(path));
    // Comparing parsed values ignores spacing and member order. It also fixes how floats are
    // written: 0.1f widened to a double is 0.10000000149, which would not equal the 0.1 expected
    // here.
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
    // An accepted file stays where it is; only an unusable one is moved aside.
    EXPECT_TRUE(fs::exists(path));
  }
}

TEST_F(JsonPrefsFileTest, UnusableFileIsMovedAsideWithAWarningAndDefaultsUsed) {
  // 100000 nested arrays, closed correctly. Nesting this deep has to be turned down like the other
  // broken texts, without exhausting the stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string broken[] = {
      "not json at all",
      "",
      R"([1, 2, 3])",
      R"("just a string")",
      R"({"int": {"Money": 300}, "float": {"Sound": 0.5})",
      R"({"int": {"Money": 1e400}})",  // no double holds it
      R"({"int": {"Money": 300}, "deep": )" + deep + "}",
  };
  for (const std::string& text : broken) {
    // The trace is cut short because the nested case is over 200000 characters long.
    SCOPED_TRACE(text.substr(0, 60));
    // Clears the copy set aside in the round before; otherwise the next one would get a different
    // name.
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(path, text);
    auto storage = Storage();
    Engine engine(WithStorage(storage));
    // Some of the texts hold a readable Money of 300 before the point where they break. None of it
    // may be used: a file that does not parse as a whole gives defaults only.
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), -1);
    EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, path.string()));
    // The storage keeps the same message for the game to show, apart from the log.
    EXPECT_NE(storage->loadNotice().find(path.string()), std::string::npos);
    EXPECT_EQ(ReadFile(path.string() + ".corrupt"), text);  // kept for a person to look at
    EXPECT_FALSE(fs::exists(path));

    // The game carries on and writes a good file again.
    PlayerPrefs::SetInt("Money", 1);
    engine.Frame();
    EXPECT_EQ(nlohmann::json::parse(ReadFile(path))["int"]["Money"], 1);
  }
}

// One bad value costs that value only: the others are used, the original is copied aside.
TEST_F(JsonPrefsFileTest, BadMembersFallBackAloneAndTheRestIsKept) {
  struct Case {
    std::string text;
    std::string bad;  // what the warning names
  };
  // Good "Money", "Sound" and "Name", and a bad "Level" put in one of the three members.
  auto file = [](const std::string& member, const std::string& level) {
    // Adds Level to the named member only. file("int", "1.5") gives an "int" member of {"Money":
    // 300, "Level": 1.5} and leaves the other two as they are.
    auto in = [&](const char* m) { return member == m ? ", \"Level\": " + level : std::string(); };
    return R"({"int": {"Money": 300)" + in("int") + R"(}, "float": {"Sound": 0.5)" + in("float") +
           R"(}, "string": {"Name": "Ana")" + in("string") + "}}";
  };
  // Integers must fit 32 bits: -2147483649 is one below the lowest. The 30-digit number does not
  // fit 64 bits either, so the parser reads it as a floating-point number and the message says it
  // is not an integer. 1e300 fits a double but not a float.
  const Case cases[] = {
      {file("int", R"("5")"), R"(int "Level" is not an integer)"},
      {file("int", "1.5"), R"(int "Level" is not an integer)"},
      {file("int", "99999999999"), R"(int "Level" is out of range)"},
      {file("int", "-2147483649"), R"(int "Level" is out of range)"},
      {file("int", "123456789012345678901234567890"), R"(int "Level" is not an integer)"},
      {file("int", "[5]"), R"(int "Level" is not an integer)"},
      {file("float", "true"), R"(float "Level" is not a number)"},
      {file("float", "1e300"), R"(float "Level" is out of range)"},
      {file("string", "7"), R"(string "Level" is not a string)"},
      {file("string", "null"), R"(string "Level" is not a string)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(path, c.text);
    auto storage = Storage();
    Engine engine(WithStorage(storage));
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), 300);
    EXPECT_EQ(PlayerPrefs::GetFloat("Sound", -1), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ana");
    // A rejected value leaves its key unset, not stored as zero or empty text, so the caller's
    // default applies.
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, c.bad));
    EXPECT_NE(storage->loadNotice().find(c.bad), std::string::npos) << storage->loadNotice();
    // The notice must stay on a single line.
    EXPECT_EQ(storage->loadNotice().find('\n'), std::string::npos);
    // Here the file is copied, not moved: it is still usable, so both the copy and the original
    // must hold the full text.
    EXPECT_EQ(ReadFile(path.string() + ".corrupt"), c.text);
    EXPECT_EQ(ReadFile(path), c.text);  // untouched until the game writes
  }
  // A typed member that is not an object loses only its own values.
  WriteFile(path, R"({"int": [1], "string": {"Name": "Ana"}})");
  auto storage = Storage();
  Engine engine(WithStorage(storage));
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ana");
  EXPECT_NE(storage->loadNotice().find(R"(member "int" is not an object)"), std::string::npos);
}

TEST_F(JsonPrefsFileTest, MembersTheGameDoesNotKnowAreWrittenBackAsTheyWere) {
  WriteFile(path, R"({"int": {"Money": 5}, "version": 3, "cloud": {"id": "x", "list": [1, 2.5, null]}})");
  {
    auto storage = Storage();
    Engine engine(WithStorage(storage));
    // Unknown members are no reason for a warning.
    EXPECT_TRUE(storage->loadNotice().empty());
    // Changes a value so that the file is really written again; without a change the checks below
    // would only see the original text.
    PlayerPrefs::SetInt("Money", 6);
    engine.Frame();
  }
  const auto j = nlohmann::json::parse(ReadFile(path));
  EXPECT_EQ(j["int"]["Money"], 6);
  EXPECT_EQ(j["version"], 3);
  EXPECT_EQ(j["cloud"], nlohmann::json::parse(R"({"id": "x", "list": [1, 2.5, null]})"));
  EXPECT_FALSE(fs::exists(path.string() + ".corrupt"));
}

TEST_F(JsonPrefsFileTest, AHugeFileIsSetAsideWithoutBeingRead) {
  {
    // Builds valid JSON with a string of 50 MiB, so its size is the only reason to refuse it. The
    // limit named in the warning is 1 MiB.
    std::ofstream out(path, std::ios::binary);
    out << R"({"string": {"Player.Name": ")";
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 50; ++i) out << chunk;
    out << R"("}})";
  }
  // Taken before the engine starts, because loading moves the file away. The copy must have the
  // full size, not a shortened one.
  const auto size = fs::file_size(path);
  auto storage = Storage();
  Engine engine(WithStorage(storage));
  EXPECT_FALSE(PlayerPrefs::HasKey("Player.Name"));
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "is larger than 1048576 bytes"));
  EXPECT_EQ(fs::file_size(path.string() + ".corrupt"), size);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(JsonPrefsFileTest, EarlierCorruptCopyIsNotOverwritten) {
  WriteFile(path.string() + ".corrupt", "first");
  WriteFile(path, "second");
  Engine engine(WithStorage(Storage()));
  EXPECT_EQ(ReadFile(path.string() + ".corrupt"), "first");
  // When the .corrupt name is taken, a number is added, so both texts survive.
  EXPECT_EQ(ReadFile(path.string() + ".corrupt1"), "second");
}

TEST_F(JsonPrefsFileTest, WhatTheGameWritesIsBounded) {
  Engine engine(WithStorage(Storage()));
  // 3 * 4096 = 12288 bytes go in and the first 4096 are kept; too long a value is shortened, not
  // refused.
  PlayerPrefs::SetString("Name", std::string(3 * engine::kPrefsMaxStringBytes, 'a'));
  EXPECT_EQ(PlayerPrefs::GetString("Name").size(), engine::kPrefsMaxStringBytes);
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "is longer than 4096 bytes"));
  // Cut at a character boundary: "a" and whole two-byte characters.
  std::string word = "a";
  while (word.size() < 2 * engine::kPrefsMaxStringBytes) word += "\xc3\xa9";
  PlayerPrefs::SetString("Word", word);
  // After the single "a" each character takes two bytes, so whole characters end at odd lengths. A
  // cut at 4096 would split one, so the result is 4095 bytes long.
  EXPECT_EQ(PlayerPrefs::GetString("Word"), word.substr(0, engine::kPrefsMaxStringBytes - 1));

  // One byte over the limit. A key is refused rather than shortened, as a shortened key could be
  // the same as another one.
  const std::string longKey(engine::kPrefsMaxKeyBytes + 1, 'k');
  PlayerPrefs::SetInt(longKey, 1);
  EXPECT_FALSE(PlayerPrefs::HasKey(longKey));
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "not stored"));
}

// The game only ever replaces a regular file of its own.
TEST_F(JsonPrefsFileTest, APathThatIsNotARegularFileIsNeverMovedOrReplaced) {
  fs::create_directories(path);  // a directory where the file should be
  // A file inside the directory shows whether the directory was moved or replaced.
  WriteFile(path / "inside", "kept");
  {
    auto storage = Storage();
    Engine engine(WithStorage(storage));
    EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "is not a regular file"));
    EXPECT_NE(storage->loadNotice().find(path.string()), std::string::npos);
    PlayerPrefs::SetInt("Money", 2);
    engine.Frame();
    // The write was refused, so the change stays pending in memory and the storage reports that it
    // is failing.
    EXPECT_TRUE(engine.prefs().dirty());
    EXPECT_TRUE(storage->failing());
  }
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(ReadFile(path / "inside"), "kept");
  EXPECT_FALSE(fs::exists(path.string() + ".corrupt"));

  // A device is not a regular file either. Putting a finished file in its place would turn it into
  // an ordinary one, which the last check would notice.
  Engine engine(WithStorage(std::make_shared<engine::JsonFilePrefsStorage>("/dev/null")));
  PlayerPrefs::SetInt("Money", 2);
  engine.Frame();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(JsonPrefsFileTest, CheckWritableNamesWhatStandsInTheWay) {
  WriteFile(dir / "blocked", "a file, not a folder");
  fs::create_directories(dir / "folder");
  struct Case {
    std::string path;
    std::string why;  // empty: usable
  };
  // Folders that do not exist yet are fine, as in "new/deeper". A file in the place of a folder is
  // not, and /sys is a kernel file system where ordinary files cannot be created.
  const Case cases[] = {
      {path.string(), ""},
      {(dir / "new" / "deeper" / "prefs.json").string(), ""},
      {(dir / "folder").string(), "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {(dir / "blocked" / "prefs.json").string(), "is not a folder"},
      {"/sys/frostroll-prefs.json", "nothing can be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string why = engine::JsonFilePrefsStorage::CheckWritable(c.path);
    if (c.why.empty())
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    // Trying out the location must leave no temporary file behind, whatever the answer.
    EXPECT_FALSE(fs::exists(c.path + ".tmp"));
  }
  EXPECT_FALSE(fs::exists(path));  // the check writes no preferences
}

TEST_F(JsonPrefsFileTest, FailedWriteIsReportedOnceAndRetriedQuietly) {
  // The parent of the path is a plain file, so writes fail until it is replaced by a folder below.
  auto storage = std::make_shared<engine::JsonFilePrefsStorage>((dir / "blocked" / "prefs.json").string());
  WriteFile(dir / "blocked", "a file, not a folder");
  Engine engine(WithStorage(storage));
  // Five frames, each with a new value and a failed write, may log only one warning.
  for (int i = 0; i < 5; ++i) {
    PlayerPrefs::SetInt("Money", 3 + i);
    engine.Frame();
  }
  EXPECT_EQ(engine.log().Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "prefs.json"));
  EXPECT_EQ(engine.log().Count(engine::LogLevel::Error), 0u);
  EXPECT_TRUE(engine.prefs().dirty());  // still to be written
  EXPECT_TRUE(storage->failing());
  fs::remove(dir / "blocked");
  fs::create_directories(dir / "blocked");
  // No value is set before this frame: the change still pending is enough to make the engine try
  // again.
  engine.Frame();
  EXPECT_FALSE(engine.prefs().dirty());
  EXPECT_FALSE(storage->failing());
  // The last pass of the loop set 3 + 4 = 7, so the retry writes the newest value.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "blocked" / "prefs.json"))["int"]["Money"], 7);
}

TEST_F(JsonPrefsFileTest, TextThatIsNotUtf8IsStillWritten) {
  {
    Engine engine(WithStorage(Storage()));
    // The bytes ff and fe never occur in UTF-8, and the c3 in the key below starts a character
    // that does not follow. JSON text has to be UTF-8, so the write must cope with both, or Money
    // would be lost with them.
    PlayerPrefs::SetString("Name", std::string("Bad\xff\xfe", 5));
    PlayerPrefs::SetString(std::string("Key\xc3", 4), "v");
    PlayerPrefs::SetInt("Money", 5);
    engine.Frame();
    EXPECT_FALSE(engine.prefs().dirty());
  }
  Engine again(WithStorage(Storage()));
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 5);
  // Only the key is checked, because such bytes cannot come back unchanged through JSON text.
  EXPECT_TRUE(PlayerPrefs::HasKey("Name"));
}

TEST(PrefsJsonTest, ToJsonAndFromJsonAgree) {
  engine::PrefsData data;
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus is applied.
  data.ints = {{"a", 1}, {"b", -2147483647 - 1}, {"c", 2147483647}};
  // Includes the largest floats of either sign and the smallest one above zero, which must come
  // back exactly, neither rejected as out of range nor rounded to 0.
  data.floats = {{"f", 3.5f}, {"g", -0.001f}, {"h", 1e-30f}, {"max", 3.4028235e38f}, {"min", -3.4028235e38f},
                 {"tiny", 1e-45f}};
  data.strings = {{"s", "line\nbreak"}, {"t", ""}};
  std::string error;
  auto back = engine::JsonFilePrefsStorage::FromJson(engine::JsonFilePrefsStorage::ToJson(data), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, data);
  EXPECT_TRUE(error.empty());
}

}  // namespace
