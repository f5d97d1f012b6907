/*
 * Checks that a component plays one sound when particles appear in a system and another when they
 * vanish. The fixture puts a sound manager and a particle system in the engine, tests emit
 * particles by hand and run frames, and the mixer's record shows what was played.
 */
#include "foundation/sound/audio_over_time.h"

#include <gtest/gtest.h>

#include "foundation/sound/zorv_sound_manager.h"
#include "platform/engine/core/engine.h"

namespace {

using engine::ParticleSystem;

class AudioOverTimeTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::Ref<ParticleSystem> system;
  engine::Ref<AudioOverTime> audio;

  void SetUp() override {
    engine::ClipLibrary::Get().SetClips({engine::MakeClip("pop", 0.1f), engine::MakeClip("fizz", 0.1f)});
    engine::Instantiate(ZorvSoundManager::Template());
    auto object = engine::GameObject::Create("Sparks");
    // The scope covers the assignments as well, so automatic play and emission are turned off
    // before the components start running.
    engine::Engine::BuildScope scope;
    system = object->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->rateOverTime = 0;
    system->startLifetime = 0.5f;
    audio = object->AddComponent<AudioOverTime>();
    audio->soundAddName = "pop";
    audio->soundRemoveName = "fizz";
  }
  size_t Plays(const char* clip) { return engine::AudioMixer::Get().PlaysOf(clip).size(); }
};

TEST_F(AudioOverTimeTest, ThreeNewParticlesPlayOnceOrOncePerParticle) {
  // Three particles give one play per sound when OneEachFrame is set and three when it is not.
  for (bool once : {true, false}) {
    engine::AudioMixer::Get().Clear();
    audio->OneEachFrame = once;
    system->Emit(3);
    engine.Frame();
    EXPECT_EQ(Plays("pop"), once ? 1u : 3u);
    EXPECT_EQ(Plays("fizz"), 0u);
    engine.RunFor(0.1);
    EXPECT_EQ(Plays("pop"), once ? 1u : 3u);  // the same particles, still alive
    // The two runs add up to more than the 0.5 second lifetime, so all the particles have expired.
    engine.RunFor(0.5);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_EQ(Plays("fizz"), once ? 1u : 3u);
  }
}

TEST_F(AudioOverTimeTest, ParticlesAreToldApartBySeedAndEmptyNamesPlayNothing) {
  engine::Particle a{7, 0, 1, {}, {}};
  engine::Particle b{9, 0, 1, {}, {}};
  // Seeds 7, 7 and 9 make two additions. The next call is compared with this one: 9 is known
  // already, and 7 is reported as removed.
  auto delta = audio->GetParticleDelta({a, a, b});
  EXPECT_EQ(delta.Added.size(), 2u);  // a shared seed counts once
  delta = audio->GetParticleDelta({b});
  EXPECT_TRUE(delta.Added.empty());
  ASSERT_EQ(delta.Removed.size(), 1u);
  EXPECT_EQ(delta.Removed[0].randomSeed, 7u);

  audio->soundAddName.clear();
  audio->soundRemoveName.clear();
  audio->OneEachFrame = false;
  system->Emit(2);
  engine.RunFor(1);
  EXPECT_TRUE(engine::AudioMixer::Get().events().empty());
}

}  // namespace
