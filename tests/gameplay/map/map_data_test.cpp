// Parsing the level strings and choosing the string a level plays.
#include "gameplay/map/map_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "tests/support/log_watch.h"

namespace {

// Strings are keyed from 1, not 0, in the order given, and their IDs may span the whole int range.
TEST(MapData, StringsGetKeysFromOneAndSignedIds) {
  engine::Engine engine;
  std::vector<std::string> errors;
  const MapData data = ParseMapData({"0 8 0", "-5 12 -6 2147483647 -2147483648", "7"}, &errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data.at(1), (std::vector<int>{0, 8, 0}));
  // The smallest int is written as a subtraction because C++ reads -2147483648 as the negation of
  // a literal that does not fit in int.
  EXPECT_EQ(data.at(2), (std::vector<int>{-5, 12, -6, 2147483647, -2147483647 - 1}));
  EXPECT_EQ(data.at(3), (std::vector<int>{7}));
  EXPECT_TRUE(ParseMapData({}).empty());
}

// Entries are split at single spaces and counted from 1, empty ones included: "0  8" has an empty
// entry 2, and a trailing space makes an empty entry 3. A tab does not split.
TEST(MapData, BrokenEntriesAreDroppedAndNamed) {
  engine::Engine engine;
  struct Case {
    std::string text;
    std::vector<int> kept;
    std::string error;
  } cases[] = {
      {"0  8", {0, 8}, "Level 1, entry 2: empty entry"},
      {" 0 8", {0, 8}, "Level 1, entry 1: empty entry"},
      {"0 8 ", {0, 8}, "Level 1, entry 3: empty entry"},
      {"0 eight 0", {0, 0}, "Level 1, entry 2: \"eight\" is not a block ID"},
      {"0 8.5", {0}, "Level 1, entry 2: \"8.5\" is not a block ID"},
      {"0 +8", {0}, "Level 1, entry 2: \"+8\" is not a block ID"},
      {"0\t8", {}, "Level 1, entry 1: \"0\t8\" is not a block ID"},
      {"2147483648 1", {1}, "Level 1, entry 1: \"2147483648\" is out of range"},
      {"", {}, "Level 1 has no block IDs"},
  };
  for (const auto& c : cases) {
    // One engine serves all rows, so its log is emptied to keep an earlier row's error from
    // matching.
    engine.log().Clear();
    std::vector<std::string> errors;
    const MapData data = ParseMapData({c.text}, &errors);
    // Even a string without a usable ID keeps its key with an empty list, so later levels do not
    // shift.
    ASSERT_EQ(data.count(1), 1u) << c.text;
    EXPECT_EQ(data.at(1), c.kept) << c.text;
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_TRUE(ErrorLogged(engine.log(), c.error)) << c.text;
  }
}

// The key is (level - 1) modulo count, plus 1: level 60 of 30 gives 59 % 30 + 1 = 30. Levels below
// 1 play the first string, and a count of 0 gives key 0, which no string has.
TEST(MapData, LevelKeysWrapAroundTheStrings) {
  struct Case {
    int level, count, key;
  } cases[] = {{1, 30, 1},  {30, 30, 30}, {31, 30, 1}, {32, 30, 2}, {60, 30, 30}, {0, 30, 1},
               {-4, 30, 1}, {5, 1, 1},    {4, 3, 1},   {7, 0, 0},   {1, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(LevelKey(c.level, c.count), c.key) << c.level << " of " << c.count;
}

}  // namespace
