#pragma once
// Haptics by named preset. The library plays its fallback preset; the caller sets it
// and then starts playback. Headless, every play is recorded.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

namespace engine {

enum class HapticTypes {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None,
};

const char* HapticName(HapticTypes type);

struct HapticEvent {
  double time = 0;  // game time
  HapticTypes preset = HapticTypes::None;
};

class Haptics : public EngineModule {
 public:
  using Sink = std::function<void(const HapticEvent&)>;

  // The preset that Play uses.
  HapticTypes fallbackPreset = HapticTypes::LightImpact;
  void Play();

  const std::vector<HapticEvent>& played() const { return played_; }
  void Clear() { played_.clear(); }
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  static Haptics& Get() { return Engine::Current().Module<Haptics>(); }

 private:
  std::vector<HapticEvent> played_;
  Sink sink_;
};

}  // namespace engine
