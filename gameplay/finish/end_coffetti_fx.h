#pragma once
// Confetti over one multiplier platform.
#include "platform/engine/core/object.h"
#include "platform/engine/particles/particle_system.h"

class EndCoffettiFx : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> confetti1;
  engine::Ref<engine::ParticleSystem> confetti2;
  int played = 0;  // times popped, for the account

  void PlayConffettiFx();
};
