#pragma once
// A looping confetti burst for the screens: the first effect pops with its sound, the
// second 0.2 s later, then a 5 s pause and again, for as long as the object stays active.
#include "platform/engine/core/object.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/routine/routine.h"

class ConfettiFx : public engine::Component {
 public:
  static constexpr double kSecondPopDelay = 0.2;  // seconds of game time
  static constexpr double kLoopPause = 5.0;

  engine::Ref<engine::ParticleSystem> confetti1;
  engine::Ref<engine::ParticleSystem> confetti2;

  // Starts the loop; it ends when the object is deactivated or destroyed.
  void PlayConffettiFx();

 private:
  engine::Routine IEPlayConfetti();
};
