/*
 * Runs particle systems inside an engine, stepping game time with RunFor and then reading back
 * live particles, playing state and the event log. A helper builds each system while a build scope
 * is open. The cases cover steady emission and death by age, seeds that stay with their particles,
 * bursts within one cycle, and a system on unscaled time.
 */
#include "platform/engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/core/engine.h"

namespace {

using engine::ParticleEventKind;
using engine::ParticleSystem;

class ParticleSystemTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::Ref<ParticleSystem> Make(float rate, float lifetime, uint32_t seed = 5) {
    auto object = engine::GameObject::Create("Snow");
    engine::Engine::BuildScope scope;
    auto system = object->AddComponent<ParticleSystem>();
    system->rateOverTime = rate;
    system->startLifetime = lifetime;
    system->randomSeed = seed;
    return system;
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
  auto system = Make(10, 0.5f);
  EXPECT_TRUE(system->isPlaying());  // plays on awake
  // Two seconds at ten a second emit about 20 particles, but a 0.5 s lifetime leaves about 5
  // alive; the tolerance of 1 allows for one being born or dying at the edge of a frame.
  engine.RunFor(2.0);
  // Half a second of particles alive at ten a second.
  EXPECT_NEAR(system->particleCount(), 5, 1);
  std::set<uint32_t> seeds;
  for (const auto& p : system->particles()) {
    EXPECT_LT(p.age, p.lifetime);
    seeds.insert(p.randomSeed);
  }
  EXPECT_EQ(seeds.size(), system->particles().size());

  system->Stop();
  EXPECT_FALSE(system->isPlaying());
  EXPECT_TRUE(system->IsAlive());
  // Stop ends emission but leaves live particles to age out, and 0.6 s outlasts the 0.5 s of the
  // youngest.
  engine.RunFor(0.6);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->IsAlive());

  const auto& events = engine::ParticleLog::Get().events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, ParticleEventKind::Play);
  EXPECT_EQ(events[1].kind, ParticleEventKind::Stop);
  EXPECT_EQ(events[1].system, "Snow");
}

TEST_F(ParticleSystemTest, ASeedKeepsItsParticleForItsWholeLife) {
  auto system = Make(0, 1.f);
  system->Emit(3);
  std::vector<uint32_t> before;
  for (const auto& p : system->particles()) before.push_back(p.randomSeed);
  engine.RunFor(0.5);
  ASSERT_EQ(system->particleCount(), 3);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(system->particles()[i].randomSeed, before[i]);

  // The same seed gives the same particles.
  auto twin = Make(0, 1.f);
  twin->Emit(3);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(twin->particles()[i].randomSeed, before[i]);
}

TEST_F(ParticleSystemTest, BurstsAndAOneCycleSystem) {
  auto system = Make(0, 10.f);
  system->looping = false;
  system->duration = 1.f;
  system->bursts = {{0.f, 4}, {0.5f, 2}};
  // Make has already set the system playing, so it is stopped and started again for the cycle to
  // begin at 0 with these bursts.
  system->Stop(true);
  system->Play();
  engine.RunFor(0.25);
  EXPECT_EQ(system->particleCount(), 4);
  engine.RunFor(0.5);
  EXPECT_EQ(system->particleCount(), 6);
  // 1.25 s in total passes the 1 s duration, while the 10 s lifetime keeps all six particles.
  engine.RunFor(0.5);
  EXPECT_FALSE(system->isPlaying());
  EXPECT_EQ(system->particleCount(), 6);

  // Paused game time freezes the simulation; unscaled systems carry on.
  engine.SetTimeScale(0);
  auto unscaled = Make(10, 0.2f);
  unscaled->useUnscaledTime = true;
  engine.RunFor(1);
  EXPECT_GT(unscaled->particleCount(), 0);
  EXPECT_EQ(system->particleCount(), 6);
}

}  // namespace
