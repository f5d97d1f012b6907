#pragma once
// What each block ID of a level string builds: the template, the lane settings and the
// creatures.
#include "foundation/constants/shared_enums.h"

namespace block_ids {

inline constexpr int kPlain = 0;
inline constexpr int kMeltingBridge = 8;
inline constexpr int kBonus = 11;
inline constexpr int kLongMeltingBridge = 20;
inline constexpr int kFinish = 99;
inline constexpr int kEnd = 100;
inline constexpr int kAnimalBlock = -5;
inline constexpr int kPigBlock = -6;

enum class Settings {
  Plain,     // NONE, Normal, Normal; the start block's back wall and the decoration switch
  Table,     // the lane kind and posture below, a random slide type
  Template,  // the template's own
};

enum class Creatures {
  Template,     // the template's own counts
  None,         // all counts 0
  AnimalBlock,  // three Capy3ras on the level with key 4, else one of six fillings
  Pigs,         // 2, 3 or 4 pigs
};

struct Recipe {
  int templateId = 0;
  Settings settings = Settings::Plain;
  BridgeType bridgeType = BridgeType::NONE;
  MoveType moveType = MoveType::Normal;
  Creatures creatures = Creatures::Template;
};

Recipe RecipeFor(int blockId);

}  // namespace block_ids
