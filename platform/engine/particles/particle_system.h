#pragma once
// Particle systems, simulated headless: what matters to the game is when particles
// appear and die, so each particle has an age, a lifetime and a random seed that
// identifies it for as long as it lives. Emission runs in the system's Update, in
// game time (or real time when asked).
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"

namespace engine {

struct Particle {
  uint32_t randomSeed = 0;
  float age = 0.f;
  float lifetime = 1.f;
  glm::vec3 position{0.f};
  glm::vec3 velocity{0.f};
};

struct ParticleBurst {
  float time = 0.f;  // seconds into the cycle
  int count = 1;
};

class ParticleSystem : public Component {
 public:
  // Settings, as scene data gives them.
  float duration = 5.f;       // one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 1.f;
  float startSpeed = 5.f;
  float rateOverTime = 10.f;  // particles per second
  std::vector<ParticleBurst> bursts;  // in time order
  int maxParticles = 1000;
  bool useUnscaledTime = false;
  uint32_t randomSeed = 0;  // 0: drawn from the engine's random source when first played

  void Play();
  // Stops emitting; live particles run out their lifetime unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits now, whether playing or not.
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Copies the live particles into `out` and gives their number.
  int GetParticles(std::vector<Particle>& out) const;
  float time() const { return cycleTime_; }

  // Advances the simulation; Update calls it with the frame's step.
  void Simulate(float seconds);

  void Awake() override;
  void Update() override;

 private:
  static constexpr int kMaxReserved = 256;
  void EnsureSeeded();
  void ReserveForCycle();
  void Spawn();

  bool playing_ = false;
  bool seeded_ = false;
  float cycleTime_ = 0.f;
  float emitDebt_ = 0.f;
  size_t nextBurst_ = 0;
  std::mt19937 generator_;
  std::vector<Particle> particles_;
};

enum class ParticleEventKind { Play, Stop };

struct ParticleEvent {
  double time = 0;
  std::string system;  // the system's object name
  ParticleEventKind kind = ParticleEventKind::Play;
};

// Records plays and stops of every particle system.
class ParticleLog : public EngineModule {
 public:
  void Record(ParticleEvent event);
  const std::vector<ParticleEvent>& events() const { return events_; }
  void Clear() { events_.clear(); }
  static ParticleLog& Get() { return Engine::Current().Module<ParticleLog>(); }

 private:
  std::vector<ParticleEvent> events_;
};

}  // namespace engine
