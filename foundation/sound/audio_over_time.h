#pragma once
// Plays a named effect when particles of the object's particle system appear or
// disappear. Particles are told apart by their random seed.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/particles/particle_system.h"

class AudioOverTime : public engine::Component {
 public:
  struct ParticleDelta {
    std::vector<engine::Particle> Added;
    std::vector<engine::Particle> Removed;
  };

  std::string soundAddName;
  std::string soundRemoveName;
  bool OneEachFrame = true;  // at most one play of each clip per frame

  engine::Ref<engine::ParticleSystem> thisPS();
  // What changed since the last call, given the live particles now.
  ParticleDelta GetParticleDelta(const std::vector<engine::Particle>& live);

  // After the particle systems have run their Update.
  void LateUpdate() override;

 private:
  engine::Ref<engine::ParticleSystem> _thisPS;
  std::map<uint32_t, engine::Particle> _trackedParticles;
};
