/*
 * Once per frame, compares the live particles with those remembered from the frame before, and
 * plays one effect for arrivals and another for departures. GetParticleDelta updates that memory
 * while it compares, so a second call with the same particles reports no change.
 */
#include "foundation/sound/audio_over_time.h"

#include <set>

#include "foundation/sound/zorv_sound_manager.h"

engine::Ref<engine::ParticleSystem> AudioOverTime::thisPS() {
  if (!_thisPS) _thisPS = GetComponent<engine::ParticleSystem>();
  return _thisPS;
}

AudioOverTime::ParticleDelta AudioOverTime::GetParticleDelta(const std::vector<engine::Particle>& live) {
  ParticleDelta delta;
  std::set<uint32_t> alive;
  for (const auto& particle : live) {
    alive.insert(particle.randomSeed);
    auto it = _trackedParticles.find(particle.randomSeed);
    if (it != _trackedParticles.end()) {
      // Refreshes the stored copy, so a particle later listed in Removed carries its last seen
      // state. Two live particles with the same seed count as one.
      it->second = particle;
    } else {
      delta.Added.push_back(particle);
      _trackedParticles.emplace(particle.randomSeed, particle);
    }
  }
  for (auto it = _trackedParticles.begin(); it != _trackedParticles.end();) {
    if (alive.count(it->first)) {
      ++it;
    } else {
      delta.Removed.push_back(it->second);
      it = _trackedParticles.erase(it);
    }
  }
  return delta;
}

void AudioOverTime::LateUpdate() {
  auto system = thisPS();
  if (!system) return;
  const ParticleDelta delta = GetParticleDelta(system->particles());
  auto sound = ZorvSoundManager::Instance();
  if (OneEachFrame) {
    if (!delta.Added.empty() && !soundAddName.empty()) sound->PlaySoundFx(soundAddName, false);
    if (!delta.Removed.empty() && !soundRemoveName.empty()) sound->PlaySoundFx(soundRemoveName, false);
    return;
  }
  // One play per particle here: three added in a frame start the effect three times.
  if (!soundAddName.empty())
    for (size_t i = 0; i < delta.Added.size(); ++i) sound->PlaySoundFx(soundAddName, false);
  if (!soundRemoveName.empty())
    for (size_t i = 0; i < delta.Removed.size(); ++i) sound->PlaySoundFx(soundRemoveName, false);
}
