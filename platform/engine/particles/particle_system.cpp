/*
 * Spawns, moves and ages particles over timed cycles, from a steady rate and from bursts, and
 * keeps a bounded log of starts and stops. Update hands the frame time to Simulate, which first
 * advances the living particles and then, while playing, emits new ones through Emit and Spawn.
 */
#include "platform/engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/random/random.h"

namespace engine {

void ParticleSystem::Awake() {
  ReserveForCycle();
  if (playOnAwake) Play();
}

// Room for what one cycle keeps alive at once (its rate over a lifetime and its bursts),
// so a playing system seldom grows its list in a frame.
void ParticleSystem::ReserveForCycle() {
  // With rate 10, lifetime 2.5 and one burst of 30 this comes to 1 + 25 + 30 = 56, before the two
  // upper limits.
  double wanted = 1.0;
  if (std::isfinite(rateOverTime) && std::isfinite(startLifetime))
    wanted += std::max(0.0, std::ceil(static_cast<double>(rateOverTime) * std::max(0.f, startLifetime)));
  for (const auto& burst : bursts) wanted += std::max(0, burst.count);
  wanted = std::min({wanted, static_cast<double>(std::max(0, maxParticles)), static_cast<double>(kMaxReserved)});
  if (wanted > static_cast<double>(particles_.capacity())) particles_.reserve(static_cast<size_t>(wanted));
}

void ParticleSystem::EnsureSeeded() {
  if (seeded_) return;
  seeded_ = true;
  // Happens once, so changing randomSeed afterwards has no effect. Zero asks for a seed from the
  // engine's generator.
  generator_.seed(randomSeed != 0 ? randomSeed : static_cast<uint32_t>(Engine::Current().random().NextU64() | 1u));
}

void ParticleSystem::Play() {
  EnsureSeeded();
  if (playing_) return;
  ReserveForCycle();
  playing_ = true;
  cycleTime_ = 0.f;
  emitDebt_ = 0.f;
  nextBurst_ = 0;
  ParticleLog::Get().Record({Engine::Current().time(), gameObject().name(), ParticleEventKind::Play});
}

void ParticleSystem::Stop(bool clear) {
  // Clears even when already stopped. Without clear, the living particles fly on until they
  // expire.
  if (clear) particles_.clear();
  if (!playing_) return;
  playing_ = false;
  ParticleLog::Get().Record({Engine::Current().time(), gameObject().name(), ParticleEventKind::Stop});
}

void ParticleSystem::Emit(int count) {
  EnsureSeeded();
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  // Checked before any random draw, so a full system leaves the generator where it was.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  p.randomSeed = static_cast<uint32_t>(generator_());
  p.lifetime = startLifetime;
  p.position = transform().position();
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  // With y fixed at 1 the direction points upwards and is never zero, so it can be normalized.
  glm::vec3 direction{unit(generator_), 1.f, unit(generator_)};
  p.velocity = glm::normalize(direction) * startSpeed;
  particles_.push_back(p);
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  out = particles_;
  return static_cast<int>(out.size());
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds < 0) seconds = 0;
  for (auto& p : particles_) {
    p.age += seconds;
    p.position += p.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_ || seconds == 0) return;

  float remaining = seconds;
  while (playing_ && remaining > 0) {
    // Steps end at the cycle's end: at 4.9 of 5, 0.3 seconds become 0.1 and then 0.2 in the next
    // cycle.
    const float step = std::min(remaining, duration - cycleTime_);
    const float from = cycleTime_;
    cycleTime_ += step;
    remaining -= step;
    // Expects bursts sorted by time, since the index only moves forward within a cycle.
    for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_; ++nextBurst_)
      if (bursts[nextBurst_].time >= from) Emit(bursts[nextBurst_].count);
    emitDebt_ += rateOverTime * step;
    const int whole = static_cast<int>(std::floor(emitDebt_));
    // The fraction is carried over: at rate 10 and steps of 0.016, the seventh step reaches 1.12,
    // emits one and keeps 0.12.
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
    if (cycleTime_ >= duration) {
      if (looping) {
        cycleTime_ = 0.f;
        nextBurst_ = 0;
      } else {
        Stop();
      }
    }
    // A looping system with zero duration makes no headway and would otherwise spin here forever.
    if (step <= 0) break;
  }
}

void ParticleSystem::Update() {
  const auto& engine = Engine::Current();
  Simulate(static_cast<float>(useUnscaledTime ? engine.unscaledDeltaTime() : engine.deltaTime()));
}

void ParticleLog::Record(ParticleEvent event) {
  // Drops the older half in one go, so the costly shift happens once per 10000 events.
  if (events_.size() >= 20000) events_.erase(events_.begin(), events_.begin() + 10000);
  events_.push_back(std::move(event));
}

}  // namespace engine
