/*
 * Pins the integers behind the shared enums and the conversion between a booster's index and its
 * type. A renumbered enumerator fails its own row, and the conversion is walked in both directions
 * so that the two functions cannot drift apart.
 */
#include "foundation/constants/shared_enums.h"

#include <gtest/gtest.h>

#include "foundation/constants/booster_index.h"

namespace {

// These numbers are stored in scene data and preferences.
TEST(SharedEnums, NumericValuesAreFixed) {
  // The casts put enumerators of different enums into one int column. The name is printed on
  // failure because the same numbers recur in several enums.
  struct Case {
    int actual;
    int expected;
    const char* name;
  };
  const Case cases[] = {
      {static_cast<int>(UIType::START), 0, "START"},
      {static_cast<int>(UIType::SHOP), 7, "SHOP"},
      {static_cast<int>(UIType::NO_INTERNET), 9, "NO_INTERNET"},
      {static_cast<int>(UIType::ADS), 10, "ADS"},
      {static_cast<int>(UIType::TUTORIAL), 15, "TUTORIAL"},
      {static_cast<int>(BoosterType::BOMB), 0, "BOMB"},
      {static_cast<int>(BoosterType::SNOWUP), 1, "SNOWUP"},
      {static_cast<int>(BoosterType::SPEEDUP), 2, "SPEEDUP"},
      {static_cast<int>(BoosterType::ICE), 3, "ICE"},
      {static_cast<int>(BridgeType::NONE), 0, "NONE"},
      {static_cast<int>(BridgeType::LAVA), 2, "LAVA"},
      {static_cast<int>(BridgeType::LADDER), 4, "LADDER"},
      {static_cast<int>(MoveType::Normal), 0, "Normal"},
      {static_cast<int>(MoveType::SlideBalance), 3, "SlideBalance"},
      {static_cast<int>(Emoji::HitByPlayer), 0, "HitByPlayer"},
      {static_cast<int>(Emoji::Win), 3, "Win"},
      {static_cast<int>(Emoji::SlideOrFreeFall), 8, "SlideOrFreeFall"},
      {static_cast<int>(Emoji::Santa), 9, "Santa"},
      {static_cast<int>(TypeGift::COIN), 0, "COIN"},
      {static_cast<int>(TypeGift::SKIN), 1, "SKIN"},
      {static_cast<int>(TypeGift::BOOSTER), 2, "BOOSTER"},
      {static_cast<int>(BoosterIndex::BLIZZARD), 0, "BLIZZARD"},
      {static_cast<int>(BoosterIndex::SUPER_BALL), 1, "SUPER_BALL"},
      {static_cast<int>(BoosterIndex::SUPER_SPEED), 2, "SUPER_SPEED"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(BoosterIndexMapping, IndexAndTypeConvertBothWays) {
  struct Case {
    BoosterIndex index;
    BoosterType type;
  };
  // The two enums do not share their numbering. A plain cast would work for SUPER_BALL (1) and
  // SUPER_SPEED (2), but would turn BLIZZARD (0) into BOMB (0) instead of ICE (3).
  const Case cases[] = {{BoosterIndex::BLIZZARD, BoosterType::ICE},
                        {BoosterIndex::SUPER_BALL, BoosterType::SNOWUP},
                        {BoosterIndex::SUPER_SPEED, BoosterType::SPEEDUP}};
  for (const auto& c : cases) {
    EXPECT_EQ(ToBoosterType(c.index), c.type);
    // The result is an optional, and an empty one never equals a value, so a missing mapping fails
    // here as well.
    EXPECT_EQ(ToBoosterIndex(c.type), c.index);
  }
  // BOMB is a real type without an index, and 17 is no known type. Both must come back empty: a
  // default of 0 would read as BLIZZARD.
  EXPECT_FALSE(ToBoosterIndex(BoosterType::BOMB).has_value());
  EXPECT_FALSE(ToBoosterIndex(static_cast<BoosterType>(17)).has_value());
}

}  // namespace
