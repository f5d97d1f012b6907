/*
 * Checks how the sound manager turns stored preferences into mute flags, volumes and haptics, and
 * how it shares out its audio sources. Most tests store preferences, create the manager from its
 * template, call it, and then read the mixer's events, which keep the volume, scale and mute state
 * of each play. The mute and haptic flags are static members with a value per engine, so other
 * sources can read them without holding the manager. Preferences must be stored before the manager
 * is created if its setup is to see them.
 */
#include "foundation/sound/zorv_sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/constants/string_const.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "tests/support/log_watch.h"

namespace {

using engine::AudioEventKind;
using engine::AudioMixer;
using engine::AudioSource;
using engine::PlayerPrefs;
using engine::Ref;

// A fresh engine whose preferences hold what a test stores before the manager is made.
class SoundManagerTest : public ::testing::Test {
 protected:
  // The fixture holds the storage as well as the engine, so preferences outlive an engine reset
  // and a second engine can stand for a later run. It must be declared before the engine, whose
  // initializer reads it.
  std::shared_ptr<engine::MemoryPrefsStorage> storage = std::make_shared<engine::MemoryPrefsStorage>();
  std::unique_ptr<engine::Engine> engine = MakeEngine();

  std::unique_ptr<engine::Engine> MakeEngine() {
    engine::EngineOptions options;
    options.prefsStorage = storage;
    return std::make_unique<engine::Engine>(options);
  }

  // Going through the template gives a manager that has its effects, music and loop sources;
  // Instance on its own makes one without them.
  Ref<ZorvSoundManager> Create() {
    auto object = engine::Instantiate(ZorvSoundManager::Template());
    return object->GetComponent<ZorvSoundManager>();
  }

  // A loop source that some lane or ride plays itself, reading the shared flag.
  Ref<AudioSource> LaneSource() {
    auto source = engine::GameObject::Create("Lane")->AddComponent<AudioSource>();
    source->mute = ZorvSoundManager::is_fx_muted;
    return source;
  }

  std::vector<engine::AudioEvent> Plays(const std::string& clip) { return AudioMixer::Get().PlaysOf(clip); }
};

TEST_F(SoundManagerTest, FreshInstallPlaysAtFullEffectsVolumeAndStoresTheDefaults) {
  auto sound = Create();
  sound->Click();
  auto plays = Plays(StringConst::SOUND_CLICK);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].kind, AudioEventKind::OneShot);
  EXPECT_FLOAT_EQ(plays[0].scale, 1.f);
  EXPECT_FALSE(plays[0].mute);
  // The fallback of -1 is not a value the manager would store, so these checks prove that the
  // defaults were written and not merely assumed.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(StringConst::SAVE_MUSIC_VOLUME, -1.f), 0.7f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(StringConst::SAVE_SOUND_EFFECT_VOLUME, -1.f), 1.f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(StringConst::SAVE_VIDEO_VOLUME, -1.f), 1.f);
  EXPECT_FALSE(ZorvSoundManager::is_fx_muted);
}

TEST_F(SoundManagerTest, StoredEffectsMuteSilencesOneShotsLoopsAndOtherSources) {
  PlayerPrefs::SetInt(StringConst::SAVE_MUTE_SOUND_EFFECT, 1);
  auto sound = Create();
  EXPECT_TRUE(ZorvSoundManager::is_fx_muted);
  sound->PlaySoundFx(StringConst::SOUND_WIN, false);
  sound->PlaySoundFx(StringConst::SOUND_SPIN, true);
  // A muted sound is still played and recorded, with its mute flag set. Counting events alone
  // would not show the silence.
  ASSERT_EQ(Plays(StringConst::SOUND_WIN).size(), 1u);
  EXPECT_TRUE(Plays(StringConst::SOUND_WIN)[0].mute);
  ASSERT_EQ(Plays(StringConst::SOUND_SPIN).size(), 1u);
  EXPECT_TRUE(Plays(StringConst::SOUND_SPIN)[0].mute);
  EXPECT_TRUE(Plays(StringConst::SOUND_SPIN)[0].loop);
  EXPECT_TRUE(LaneSource()->mute);

  // Music keeps its own setting.
  sound->PlayMusic(StringConst::SOUND_BGM);
  EXPECT_FALSE(Plays(StringConst::SOUND_BGM).at(0).mute);
}

TEST_F(SoundManagerTest, StoredEffectsVolumeScalesEveryOneShotOnly) {
  PlayerPrefs::SetFloat(StringConst::SAVE_SOUND_EFFECT_VOLUME, 0.4f);
  auto sound = Create();
  sound->PlaySoundFx(StringConst::SOUND_COLLECT_COIN, false);
  sound->PlaySoundFx(StringConst::SOUND_COLLECT_COIN, false);
  sound->PlaySoundFx(StringConst::SOUND_SPIN, true);
  sound->PlayMusic(StringConst::SOUND_BGM);
  auto coins = Plays(StringConst::SOUND_COLLECT_COIN);
  ASSERT_EQ(coins.size(), 2u);  // one-shots overlap
  for (const auto& e : coins) {
    EXPECT_FLOAT_EQ(e.scale, 0.4f);
    EXPECT_FLOAT_EQ(e.volume, 0.4f);
  }
  // The stored 0.4 applies to one-shots; the loop keeps full volume and the music its own default
  // of 0.7.
  EXPECT_FLOAT_EQ(Plays(StringConst::SOUND_SPIN).at(0).volume, 1.f);
  EXPECT_FLOAT_EQ(Plays(StringConst::SOUND_BGM).at(0).volume, 0.7f);
  // No frame has run since the two plays, so both coin sounds still count as playing on the one
  // effects source.
  EXPECT_EQ(sound->defaultAudioSourceFx()->oneShotsPlaying(), 2);
}

TEST_F(SoundManagerTest, LoopSourcesAreReusedSoNoClipLoopsTwice) {
  auto sound = Create();
  sound->PlaySoundFx(StringConst::SOUND_SPIN, true);
  // Asking again for a clip that is already looping takes the same source, so the list stays at
  // one entry.
  sound->PlaySoundFx(StringConst::SOUND_SPIN, true);
  ASSERT_EQ(sound->listLoopAudioSource.size(), 1u);
  EXPECT_TRUE(sound->listLoopAudioSource[0]->isPlaying());
  EXPECT_EQ(sound->listLoopAudioSource[0]->clip->name, StringConst::SOUND_SPIN);

  // A second clip while the first is busy needs a new source, under the loop object.
  sound->PlaySoundFx(StringConst::SOUND_ELEVATOR_LOOP, true);
  ASSERT_EQ(sound->listLoopAudioSource.size(), 2u);
  EXPECT_EQ(&sound->listLoopAudioSource[1]->transform(), sound->loopAudioSourceTf.Get());

  // Stopping by name stops only that clip; stopped sources stay for reuse.
  sound->StopLoopSoundFx(StringConst::SOUND_SPIN);
  EXPECT_FALSE(sound->listLoopAudioSource[0]->isPlaying());
  EXPECT_TRUE(sound->listLoopAudioSource[1]->isPlaying());

  // With both idle, the last eligible one is chosen.
  sound->StopLoopSoundFx();
  // Without a name the call stops every loop, and both sources are now idle.
  EXPECT_FALSE(sound->listLoopAudioSource[1]->isPlaying());
  sound->PlaySoundFx(StringConst::SOUND_MINECART_LOOP, true);
  ASSERT_EQ(sound->listLoopAudioSource.size(), 2u);
  // Index 0 was idle too but stays silent, because the later source was taken.
  EXPECT_FALSE(sound->listLoopAudioSource[0]->isPlaying());
  EXPECT_EQ(sound->listLoopAudioSource[1]->clip->name, StringConst::SOUND_MINECART_LOOP);

  sound->StopAllSoundFx();
  for (auto& source : sound->listLoopAudioSource) EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundManagerTest, SettersStoreTheValueAndSetTheSharedFlag) {
  // Ties each preference key to its setter and its shared flag, so that a setter writing the wrong
  // key or flag fails under that key's name.
  struct Case {
    const char* key;
    void (ZorvSoundManager::*set)(bool);
    const engine::PerEngine<bool>* flag;
  };
  const Case cases[] = {
      {StringConst::SAVE_MUTE_SOUND_EFFECT, &ZorvSoundManager::SetSoundMute, &ZorvSoundManager::is_fx_muted},
      {StringConst::SAVE_MUTE_MUSIC, &ZorvSoundManager::SetMusicMute, &ZorvSoundManager::is_music_muted},
      {StringConst::SAVE_DISABLE_HAPTIC, &ZorvSoundManager::SetDisableHaptic, &ZorvSoundManager::is_haptic_disabled},
  };
  auto sound = Create();
  for (const auto& c : cases) {
    ((*sound).*c.set)(true);
    // A missing key would give -1, so the 1 here and the 0 below must both have been written by
    // the setter.
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1) << c.key;
    EXPECT_TRUE(c.flag->get()) << c.key;
    ((*sound).*c.set)(false);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0) << c.key;
    EXPECT_FALSE(c.flag->get()) << c.key;
  }
  sound->SetSoundMute(true);
  EXPECT_TRUE(sound->defaultAudioSourceFx()->mute);
  // This source is created after the call and copies the flag, which shows that the setter reaches
  // sources the manager does not own.
  EXPECT_TRUE(LaneSource()->mute);
  sound->SetMusicMute(true);
  EXPECT_TRUE(sound->defaultAudioSourceMusic()->mute);
}

TEST_F(SoundManagerTest, HapticsPlayTheCallersPresetUnlessDisabled) {
  auto sound = Create();
  auto& haptics = engine::Haptics::Get();
  sound->PlayLightHaptic(HapticTypes::LightImpact);
  sound->PlaySoftHaptic(HapticTypes::SoftImpact);
  sound->PlayHeavyHaptic(HapticTypes::HeavyImpact);
  sound->PlayLongHaptic(HapticTypes::Failure);
  ASSERT_EQ(haptics.played().size(), 4u);
  EXPECT_EQ(haptics.played()[0].preset, HapticTypes::LightImpact);
  EXPECT_EQ(haptics.played()[1].preset, HapticTypes::SoftImpact);
  EXPECT_EQ(haptics.played()[2].preset, HapticTypes::HeavyImpact);
  EXPECT_EQ(haptics.played()[3].preset, HapticTypes::Failure);
  // The preset handed to the long haptic is also left as the fallback.
  EXPECT_EQ(haptics.fallbackPreset, HapticTypes::Failure);

  // Disabled in a stored setting from an earlier run.
  PlayerPrefs::SetInt(StringConst::SAVE_DISABLE_HAPTIC, 1);
  // The old engine is destroyed before the next is built. Assigning directly would build the new
  // one while the old one was still alive.
  engine.reset();
  engine = MakeEngine();
  auto again = Create();
  again->PlayLightHaptic(HapticTypes::LightImpact);
  again->PlaySoftHaptic(HapticTypes::SoftImpact);
  again->PlayHeavyHaptic(HapticTypes::HeavyImpact);
  again->PlayLongHaptic(HapticTypes::Failure);
  EXPECT_TRUE(engine::Haptics::Get().played().empty());
}

TEST_F(SoundManagerTest, UnknownNamesAndMissingSourcesPlayNothing) {
  auto sound = Create();
  EXPECT_EQ(sound->GetAudio(""), nullptr);
  EXPECT_EQ(sound->GetAudio("no such clip"), nullptr);
  sound->PlaySoundFx("no such clip", false);
  // An unknown name leaves the source's clip unset as well as silent.
  EXPECT_EQ(sound->defaultAudioSourceFx()->clip, nullptr);
  EXPECT_FALSE(sound->defaultAudioSourceFx()->isPlaying());

  // A manager made on demand has no sources: every call returns quietly.
  engine.reset();
  engine = MakeEngine();
  auto bare = ZorvSoundManager::Instance();
  bare->PlaySoundFx(StringConst::SOUND_CLICK, false);
  bare->PlaySoundFx(StringConst::SOUND_SPIN, true);
  bare->PlayMusic(StringConst::SOUND_BGM);
  bare->StopAllSoundFx();
  bare->StopMusic();
  EXPECT_TRUE(AudioMixer::Get().events().empty());
  EXPECT_TRUE(bare->listLoopAudioSource.empty());
  EXPECT_EQ(engine->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(SoundManagerTest, AnEmptyClipEntryIsReportedAndHidesTheClipsAfterIt) {
  auto object = engine::GameObject::Create("Sound");
  Ref<ZorvSoundManager> sound;
  {
    // The clip list is filled inside the scope, so the manager's setup finds it complete when the
    // scope closes and reports the gap.
    engine::Engine::BuildScope scope;
    sound = object->AddComponent<ZorvSoundManager>();
    sound->audioClips = {engine::MakeClip("first", 1.f), nullptr, engine::MakeClip("after", 1.f)};
  }
  EXPECT_TRUE(ErrorLogged(engine->log(), "clip 1 of the clip list is empty"));
  // Positions count from 0: "first" at 0 lies before the empty entry at 1 and is found, while
  // "after" at 2 lies behind it and is not.
  EXPECT_NE(sound->GetAudio("first"), nullptr);
  EXPECT_EQ(sound->GetAudio("after"), nullptr);
}

TEST_F(SoundManagerTest, MusicRestartsFromTheBeginningAndStops) {
  auto sound = Create();
  sound->PlayMusic(StringConst::SOUND_BGM);
  engine->RunFor(1);
  sound->PlayMusic(StringConst::SOUND_BGM);
  auto music = sound->defaultAudioSourceMusic();
  EXPECT_TRUE(music->isPlaying());
  // The second call came while the music was still playing, and it was recorded as a new play
  // instead of being ignored.
  EXPECT_EQ(Plays(StringConst::SOUND_BGM).size(), 2u);
  sound->PauseMusic(true);
  EXPECT_FALSE(music->isPlaying());
  // The argument chooses the direction: true pauses, and false resumes the same source.
  sound->PauseMusic(false);
  EXPECT_TRUE(music->isPlaying());
  sound->StopMusic();
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundManagerTest, ADuplicateRunsItsSetupAndGoesAway) {
  auto first = Create();
  // The preference changes between the two creations, so a set flag can come only from the second
  // manager's setup. A duplicate therefore refreshes the shared flags before it is removed at the
  // end of the frame.
  PlayerPrefs::SetInt(StringConst::SAVE_MUTE_MUSIC, 1);
  auto second = Create();
  EXPECT_TRUE(ZorvSoundManager::is_music_muted);  // its setup ran
  engine->Frame();
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_TRUE(ZorvSoundManager::Instance() == first);
}

}  // namespace
