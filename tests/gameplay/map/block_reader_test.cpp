// The block reader's limits: a block file that holds more than a block may (too large,
// nested too deeply, too many parts or entries, texts or numbers too large) is refused
// with a message naming the file and the field, and the game carries on.
#include "gameplay/map/block_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "tests/support/log_watch.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A small valid block: one lane under "Lanes".
json Good() {
  return json::parse(R"({
    "id": 8, "width": 20, "height": 0,
    "root": {"name": "R", "children": [{"name": "Lanes", "children": [{"name": "Lane"}]}]},
    "lanes": {"kind": "meltingBridge", "paths": ["Lanes/*"]}
  })");
}

// `depth` parts inside each other under the root, each one repeated when `repeat` is set.
json Nested(int depth, int repeatCount = 0) {
  // Built from the innermost part outwards: the loop wraps depth - 1 times, so a depth of 1 gives
  // one part without children.
  json part = {{"name", "P"}};
  for (int i = 1; i < depth; ++i) {
    json outer = {{"name", "P"}, {"children", json::array({part})}};
    part = outer;
  }
  if (repeatCount > 0) {
    json* at = &part;
    // Walks down the first child at each level and gives every part the same count, so copies
    // multiply: Nested(2, 10) means 10 outer parts with 10 inner ones each, 110 in all.
    while (true) {
      (*at)["repeat"] = {{"count", repeatCount}};
      if (!at->contains("children")) break;
      at = &(*at)["children"][0];
    }
  }
  return part;
}

// Deep(3) is "[[[]]]". It is made as text, so the test itself builds no json value of that depth.
std::string Deep(int levels) { return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']'); }

class BlockReaderLimits : public ::testing::Test {
 protected:
  engine::Engine engine_;
  // The test's name is part of the path, so two tests of this fixture do not share a directory.
  fs::path dir_ = fs::temp_directory_path() /
                  ("frostroll_blocks_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::vector<std::string> errors_;

  BlockReaderLimits() { fs::create_directories(dir_); }
  ~BlockReaderLimits() override {
    // With an error code the removal reports failure without throwing, which matters because an
    // exception leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::optional<BlockDesc> ReadText(const std::string& text, const BlockLimits& limits) {
    const fs::path file = dir_ / "broken.json";
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is read. Binary mode keeps the byte count equal to the text's length, which the file size
    // limit depends on.
    std::ofstream(file, std::ios::binary) << text;
    errors_.clear();
    ExpectLogError("blocks/broken.json");
    // The first path is the one opened; the second is the name that messages carry, so the
    // temporary directory does not appear in what the tests compare.
    return ReadBlockFile(file.string(), "blocks/broken.json", &errors_, limits);
  }
  bool Reported(const std::string& text) const {
    // A message counts only if it starts with the file's name, which is what rfind at position 0
    // tests, and has the wanted text somewhere in it.
    for (const auto& e : errors_)
      if (e.rfind("blocks/broken.json: ", 0) == 0 && e.find(text) != std::string::npos) return true;
    return false;
  }
};

// Each case breaks one limit and checks two things: the message, and whether the block survives.
// Too large a file, unreadable or too deeply nested JSON and a bad width refuse the block; an
// excess inside a part, a list or a count leaves the rest of it readable.
TEST_F(BlockReaderLimits, ContentOverALimitIsRefusedNamingTheFileAndTheField) {
  struct Case {
    const char* what;
    std::string text;      // the file
    BlockLimits limits;    // the defaults, or smaller ones to keep the file small
    bool blockKept;
    std::string message;   // the field and the problem
  };
  auto with = [](const std::function<void(json&)>& change) {
    json j = Good();
    change(j);
    return j.dump();
  };
  // Starts from the default limits and lowers one, so the other limits stay as shipped and cannot
  // be what refuses the content.
  auto limits = [](const std::function<void(BlockLimits&)>& change) {
    BlockLimits l;
    change(l);
    return l;
  };
  const std::string longName(300, 'x');
  // Messages may be quoted from the middle. With three nested repeats and a limit of 2 it is the
  // third that is reported, and the quoted path is the tail of its place. For 50 parts the inner
  // 10 copies would fit, but the outer repeat makes 110, so the outer one is named.
  const Case cases[] = {
      {"a file over the size limit", with([](json& j) { j["name"] = std::string(3000, 'n'); }),
       limits([](BlockLimits& l) { l.fileBytes = 2000; }), false, "larger than 2000 bytes; block left out"},
      {"text that is not JSON", "{\"id\": 8, ", {}, false, "not valid JSON; block left out"},
      {"values nested past the JSON limit",
       Good().dump().replace(0, 1, "{\"deep\": " + Deep(10000) + ", "),
       {}, false, "values nest more than 64 deep; block left out"},
      {"parts nested past the depth limit", with([](json& j) { j["root"]["children"] = {Nested(6)}; }),
       limits([](BlockLimits& l) { l.depth = 4; }), true, "root(R)/children[0](P)/children[0](P)/children[0](P)/"
                                                           "children[0](P): parts nest more than 4 deep"},
      {"repeats nested past the limit", with([](json& j) { j["root"]["children"] = {Nested(3, 2)}; }),
       limits([](BlockLimits& l) { l.repeatDepth = 2; }), true,
       "children[0](P)/children[0](P)/repeat: repeats nest more than 2 deep; part left out"},
      {"a repeat count past the limit", with([](json& j) { j["root"]["children"] = {Nested(1, 5000)}; }), {}, true,
       "root(R)/children[0](P)/repeat: expected {count: 1 to 1000"},
      {"more parts than a block may hold", with([](json& j) { j["root"]["children"] = {Nested(2, 10)}; }),
       limits([](BlockLimits& l) { l.parts = 50; }), true,
       "root(R)/children[0](P)/repeat: the block would hold more than 50 parts; part left out"},
      {"a list past the entry limit",
       with([](json& j) { j["root"]["boxes"] = json::array({json::object(), json::object()}); }),
       limits([](BlockLimits& l) { l.listEntries = 1; }), true, "root(R)/boxes: more than 1 boxes; left out"},
      {"a role list past the entry limit", with([](json& j) { j["walls"] = {"Lanes", "Lanes"}; }),
       limits([](BlockLimits& l) { l.listEntries = 1; }), true, "walls: more than 1 paths; left out"},
      {"a name past the text limit", with([&](json& j) { j["root"]["children"][0]["name"] = longName; }), {}, true,
       "root(R)/children[0]/name: longer than 256 characters"},
      {"a position past the size limit", with([](json& j) { j["root"]["position"] = {0, 1e9, 0}; }), {}, true,
       "root(R)/position[1]: expected a number from -100000 to 100000"},
      {"a block width past the size limit", with([](json& j) { j["width"] = 1e12; }), {}, false,
       "width: expected a number from -100000 to 100000"},
      {"a creature count past the limit", with([](json& j) { j["animals"] = {{"Pig", 500}}; }), {}, true,
       "animals/Pig: expected a count of 0 or more, at most 100"},
      {"kind data past the size limit", with([](json& j) { j["root"]["data"] = {{"note", std::string(100, 'd')}}; }),
       limits([](BlockLimits& l) { l.dataBytes = 20; }), true, "root(R)/data: larger than 20 bytes"},
  };
  for (const auto& c : cases) {
    const auto desc = ReadText(c.text, c.limits);
    EXPECT_EQ(desc.has_value(), c.blockKept) << c.what;
    // The fallback text guards front() for the case where the reader reported nothing.
    EXPECT_TRUE(Reported(c.message)) << c.what << " gave " << (errors_.empty() ? "nothing" : errors_.front());
  }
}

// The counterpart to the limit cases: an ordinary block passes under the defaults, and a file that
// was never written gives one message and no block.
TEST_F(BlockReaderLimits, TheShippedLimitsLeaveRoomAndAMissingFileIsReported) {
  const auto desc = ReadText(Good().dump(), {});
  ASSERT_TRUE(desc);
  EXPECT_TRUE(errors_.empty());
  // The pattern has already been expanded to real part paths in the description, so later steps
  // need not deal with "*".
  EXPECT_EQ(desc->lanes, std::vector<std::string>{"Lanes/Lane"});

  // ReadText clears the list itself, but the next read calls ReadBlockFile directly.
  errors_.clear();
  ExpectLogError("blocks/gone.json");
  EXPECT_FALSE(ReadBlockFile((dir_ / "gone.json").string(), "blocks/gone.json", &errors_));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("blocks/gone.json: cannot be read"), std::string::npos) << errors_[0];
}

}  // namespace
