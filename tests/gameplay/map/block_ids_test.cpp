// What each block ID of a level string builds.
#include "gameplay/map/block_ids.h"

#include <gtest/gtest.h>

namespace {

using block_ids::Creatures;
using block_ids::RecipeFor;
using block_ids::Settings;

// Runs RecipeFor over the ID ranges and their edges. The rows for 8 to 16 share template 8 and
// those for 20 to 29 share template 20, differing in lane kind and posture; the other rows from 0
// up name their own template, and negative IDs use template 0. Negative IDs differ by creatures:
// -5 asks for an animal block, -6 for pigs, and the other two tested ask for none.
TEST(BlockIds, EveryRowOfTheTable) {
  struct Case {
    int id;
    int templateId;
    // Table means that the recipe itself carries the lane kind and posture, as 13 does with LAVA
    // and RollTop. IDs 20 and 21 are marked Template instead, although they share template 20 with
    // the Table rows after them.
    Settings settings;
    // This and the posture below count only in Table rows. Elsewhere NONE and Normal merely fill
    // the column and say nothing about what the recipe holds.
    BridgeType type;
    MoveType move;
    Creatures creatures;
  } cases[] = {
      {-5, 0, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::AnimalBlock},
      {-6, 0, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::Pigs},
      {-1, 0, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::None},
      {-100, 0, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::None},
      {0, 0, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {7, 7, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {8, 8, Settings::Table, BridgeType::NONE, MoveType::RollTop, Creatures::Template},
      {9, 8, Settings::Table, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {10, 8, Settings::Table, BridgeType::LAVA, MoveType::Normal, Creatures::Template},
      {11, 8, Settings::Table, BridgeType::WATER, MoveType::Normal, Creatures::Template},
      {12, 8, Settings::Table, BridgeType::POISON, MoveType::Normal, Creatures::Template},
      {13, 8, Settings::Table, BridgeType::LAVA, MoveType::RollTop, Creatures::Template},
      {14, 8, Settings::Table, BridgeType::WATER, MoveType::RollTop, Creatures::Template},
      {15, 8, Settings::Table, BridgeType::POISON, MoveType::RollTop, Creatures::Template},
      {16, 8, Settings::Table, BridgeType::NONE, MoveType::RollTop, Creatures::Template},
      {17, 17, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {19, 19, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {20, 20, Settings::Template, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {21, 20, Settings::Template, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {22, 20, Settings::Table, BridgeType::LAVA, MoveType::RollTop, Creatures::Template},
      {23, 20, Settings::Table, BridgeType::WATER, MoveType::RollTop, Creatures::Template},
      {24, 20, Settings::Table, BridgeType::POISON, MoveType::RollTop, Creatures::Template},
      {25, 20, Settings::Table, BridgeType::NONE, MoveType::RollTop, Creatures::Template},
      {26, 20, Settings::Table, BridgeType::LAVA, MoveType::Normal, Creatures::Template},
      {27, 20, Settings::Table, BridgeType::WATER, MoveType::Normal, Creatures::Template},
      {28, 20, Settings::Table, BridgeType::POISON, MoveType::Normal, Creatures::Template},
      {29, 20, Settings::Table, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {30, 30, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {99, 99, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::Template},
      {1000, 1000, Settings::Plain, BridgeType::NONE, MoveType::Normal, Creatures::Template},
  };
  // The ID is streamed into each check, since one loop covers the whole table and a failure would
  // otherwise not tell which row broke.
  for (const auto& c : cases) {
    const auto r = RecipeFor(c.id);
    EXPECT_EQ(r.templateId, c.templateId) << c.id;
    EXPECT_EQ(r.settings, c.settings) << c.id;
    EXPECT_EQ(r.creatures, c.creatures) << c.id;
    // For the other settings the recipe's kind and posture are left unchecked, so a change to them
    // there would not be noticed by this test.
    if (c.settings == Settings::Table) {
      EXPECT_EQ(r.bridgeType, c.type) << c.id;
      EXPECT_EQ(r.moveType, c.move) << c.id;
    }
  }
}

}  // namespace
