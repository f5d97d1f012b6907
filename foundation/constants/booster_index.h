#pragma once
// Position of a race booster in the per-booster keys, the new-booster popup,
// the tutorial and the shop's label sprites. Not the same numbering as BoosterType.
#include <optional>

#include "foundation/constants/shared_enums.h"

enum class BoosterIndex : int {
  BLIZZARD = 0,
  SUPER_BALL = 1,
  SUPER_SPEED = 2,
};

inline constexpr int kBoosterIndexCount = 3;

constexpr BoosterType ToBoosterType(BoosterIndex index) {
  switch (index) {
    case BoosterIndex::BLIZZARD:
      return BoosterType::ICE;
    case BoosterIndex::SUPER_BALL:
      return BoosterType::SNOWUP;
    case BoosterIndex::SUPER_SPEED:
      return BoosterType::SPEEDUP;
  }
  return BoosterType::ICE;
}

// BOMB (and anything out of range) has no index.
constexpr std::optional<BoosterIndex> ToBoosterIndex(BoosterType type) {
  switch (type) {
    case BoosterType::ICE:
      return BoosterIndex::BLIZZARD;
    case BoosterType::SNOWUP:
      return BoosterIndex::SUPER_BALL;
    case BoosterType::SPEEDUP:
      return BoosterIndex::SUPER_SPEED;
    case BoosterType::BOMB:
      break;
  }
  return std::nullopt;
}

// The booster introduced on a level (its new-booster popup and tutorial): Blizzard on
// level 2, Super Ball on 4, Super Speed on 6; -1 on every other level.
constexpr int BoosterIntroducedOn(int level) {
  switch (level) {
    case 2: return static_cast<int>(BoosterIndex::BLIZZARD);
    case 4: return static_cast<int>(BoosterIndex::SUPER_BALL);
    case 6: return static_cast<int>(BoosterIndex::SUPER_SPEED);
    default: return -1;
  }
}
