/*
 * Checks the lookups that turn a level or an enum value into a tuning number, along with the fixed
 * list of bot names. The expected numbers stand as literals in small tables, so a change in tuning
 * has to be repeated here. The enum lookups run in a fixture that owns an engine, because a value
 * they don't know is reported as a warning in that engine's log, and the tests count those
 * warnings.
 */
#include "foundation/constants/global_values.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace {

TEST(GlobalValuesBotNames, SixtyThreeDistinctNamesFromAcaciaToZed) {
  ASSERT_EQ(GlobalValues::PlayerName.size(), 63u);
  EXPECT_STREQ(GlobalValues::PlayerName.front(), "Acacia");
  EXPECT_STREQ(GlobalValues::PlayerName.back(), "Zed");
  // The set drops equal strings, so it keeps 63 entries only if no name occurs twice.
  std::set<std::string> distinct(GlobalValues::PlayerName.begin(), GlobalValues::PlayerName.end());
  EXPECT_EQ(distinct.size(), 63u);
}

TEST(GlobalValuesBotRate, FirstThreeLevelsAreDampedThenOne) {
  struct Case {
    int level;
    float factor;
  };
  // Damping covers levels 1 to 3 only; level 0 and negative levels get the full 1, just as level 4
  // does.
  const Case cases[] = {{1, 0.7f}, {2, 0.8f}, {3, 0.9f}, {4, 1.f}, {120, 1.f}, {0, 1.f}, {-2, 1.f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(GlobalValues::FirstLevelsBotRate(c.level), c.factor) << c.level;
}

class GlobalValuesTable : public ::testing::Test {
 protected:
  size_t Warnings() { return engine_.log().Count(engine::LogLevel::Warning); }
  engine::Engine engine_;
};

TEST_F(GlobalValuesTable, MeltSpeedByBridgeType) {
  struct Case {
    BridgeType type;
    float speed;
  };
  const Case cases[] = {{BridgeType::NONE, 1.5f},
                        {BridgeType::WATER, 1.5f},
                        {BridgeType::LAVA, 1.8f},
                        {BridgeType::POISON, 1.5f},
                        {BridgeType::LADDER, 2.f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(GlobalValues::MeltSpeed(c.type), c.speed) << static_cast<int>(c.type);
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(GlobalValuesTable, SpeedUpByMoveType) {
  struct Case {
    MoveType type;
    float factor;
  };
  const Case cases[] = {{MoveType::Normal, 1.f},
                        {MoveType::RollTop, 1.5f},
                        {MoveType::Slide, 1.5f},
                        {MoveType::SlideBalance, 1.5f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(GlobalValues::SpeedUp(c.type), c.factor) << static_cast<int>(c.type);
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(GlobalValuesTable, UnknownKindsWarnAndYieldTheSafeDefault) {
  // 5 is the first value past LADDER (4). Warnings add up over the loop, so each pass takes a
  // fresh count and expects exactly one more.
  for (int raw : {-1, 5, 1000}) {
    const size_t before = Warnings();
    EXPECT_FLOAT_EQ(GlobalValues::MeltSpeed(static_cast<BridgeType>(raw)), 1.5f) << raw;
    EXPECT_EQ(Warnings(), before + 1) << raw;
  }
  // MoveType ends one earlier, at SlideBalance (3), so 4 is already unknown here.
  for (int raw : {-1, 4, 1000}) {
    const size_t before = Warnings();
    EXPECT_FLOAT_EQ(GlobalValues::SpeedUp(static_cast<MoveType>(raw)), 1.f) << raw;
    EXPECT_EQ(Warnings(), before + 1) << raw;
  }
  EXPECT_TRUE(engine_.log().Contains(engine::LogLevel::Warning, "bridge type 5"));
}

}  // namespace
