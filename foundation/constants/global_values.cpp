/*
 * Holds the melt and posture factor tables and looks them up by the enum's number. A value outside
 * a table is logged as a warning and answered with a default, so callers get a usable factor in
 * either case.
 */
#include "foundation/constants/global_values.h"

#include <string>

#include "platform/engine/log/debug_log.h"

namespace {

// Indexed by the enum's numeric value.
constexpr std::array<float, 5> kMeltSpeed = {
    1.5f,  // NONE
    1.5f,  // WATER
    1.8f,  // LAVA
    1.5f,  // POISON
    2.f,   // LADDER
};
// The warning text in MeltSpeed spells this number out, so change both together.
constexpr float kDefaultMeltSpeed = 1.5f;

// Row order follows MoveType; a new posture needs its row here and a larger array size.
constexpr std::array<float, 4> kSpeedUp = {
    1.f,   // Normal
    1.5f,  // RollTop
    1.5f,  // Slide
    1.5f,  // SlideBalance
};
constexpr float kDefaultSpeedUp = 1.f;

}  // namespace

// Level 2 reads index 1 and yields 0.8; levels 0 and 4 fall outside the table and yield 1.
float GlobalValues::FirstLevelsBotRate(int level) {
  if (level >= 1 && level <= static_cast<int>(threeFirstLevelBotRate.size())) {
    return threeFirstLevelBotRate[static_cast<std::size_t>(level - 1)];
  }
  return 1.f;
}

float GlobalValues::MeltSpeed(BridgeType type) {
  const int i = static_cast<int>(type);
  // Tested while still signed: a negative number cast to size_t would become a huge index.
  if (i < 0 || i >= static_cast<int>(kMeltSpeed.size())) {
    engine::Debug::LogWarning("MeltSpeed: unknown bridge type " + std::to_string(i) + ", using 1.5");
    return kDefaultMeltSpeed;
  }
  return kMeltSpeed[static_cast<std::size_t>(i)];
}

float GlobalValues::SpeedUp(MoveType type) {
  const int i = static_cast<int>(type);
  if (i < 0 || i >= static_cast<int>(kSpeedUp.size())) {
    engine::Debug::LogWarning("SpeedUp: unknown move type " + std::to_string(i) + ", using 1");
    return kDefaultSpeedUp;
  }
  return kSpeedUp[static_cast<std::size_t>(i)];
}
