/*
 * Names the haptic presets and plays the current one, which means recording it with the game time
 * and passing it to the sink if one is set.
 */
#include "platform/engine/haptics/haptics.h"

namespace engine {

const char* HapticName(HapticTypes type) {
  switch (type) {
    case HapticTypes::Selection: return "selection";
    case HapticTypes::Success: return "success";
    case HapticTypes::Warning: return "warning";
    case HapticTypes::Failure: return "failure";
    case HapticTypes::LightImpact: return "light";
    case HapticTypes::MediumImpact: return "medium";
    case HapticTypes::HeavyImpact: return "heavy";
    case HapticTypes::RigidImpact: return "rigid";
    case HapticTypes::SoftImpact: return "soft";
    case HapticTypes::None: return "none";
  }
  return "?";
}

void Haptics::Play() {
  if (fallbackPreset == HapticTypes::None) return;
  // Dropping the oldest 10000 in one go keeps the record at 20000 or fewer without shifting it on
  // every play.
  if (played_.size() >= 20000) played_.erase(played_.begin(), played_.begin() + 10000);
  played_.push_back({Engine::Current().time(), fallbackPreset});
  if (sink_) sink_(played_.back());
}

}  // namespace engine
