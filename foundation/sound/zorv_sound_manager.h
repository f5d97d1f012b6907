#pragma once
// Sound effects, music and haptics by name, for the whole run.
//
// One-shots play on the effects source at the stored effects volume; looped effects
// take a source from a growing pool under `loopAudioSourceTf`; music has its own
// source. The mute flag `is_fx_muted` is also read by components that play on audio
// sources of their own, so one setting silences every effect. The settings live in the
// current engine.
#include <map>
#include <string>
#include <vector>

#include "foundation/singleton/singleton.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/per_engine.h"
#include "platform/engine/haptics/haptics.h"

using HapticTypes = engine::HapticTypes;

class ZorvSoundManager : public ZorvSingleton<ZorvSoundManager> {
 public:
  // Shared settings, read without an instance.
  static constexpr float defaultSFXVolumeValue = 1.f;
  static constexpr float defaultMusicVolumeValue = 0.7f;
  static constexpr float defaultVideoVolumeValue = 1.f;
  inline static const engine::PerEngine<float> _soundFXVolume{0.f};
  inline static const engine::PerEngine<float> _musicVolume{0.f};
  inline static const engine::PerEngine<float> _videoVolume{0.f};
  inline static const engine::PerEngine<bool> is_music_muted{false};
  inline static const engine::PerEngine<bool> is_fx_muted{false};
  inline static const engine::PerEngine<bool> is_haptic_disabled{false};

  // Setters store to the preference key, then set the field.
  static float soundFXVolume() { return _soundFXVolume; }
  static void soundFXVolume(float value);
  static float musicVolume() { return _musicVolume; }
  static void musicVolume(float value);
  static float videoVolume() { return _videoVolume; }
  static void videoVolume(float value);
  static bool IsMusicMute() { return is_music_muted; }
  static void IsMusicMute(bool value);
  static bool IsFxMuted() { return is_fx_muted; }
  static void IsFxMuted(bool value);
  static bool IsHapticDisabled() { return is_haptic_disabled; }
  static void IsHapticDisabled(bool value);

  // Scene data.
  std::vector<engine::AudioClipRef> audioClips;  // a none entry ends the lookup by name
  engine::Ref<engine::AudioSource> default_audio_source_fx;
  engine::Ref<engine::AudioSource> default_audio_source_music;
  engine::Ref<engine::Transform> loopAudioSourceTf;

  // A fade of the effects source's volume; nothing starts one.
  float fromLerp = 0.f, toLerp = 0.f, lerpDuration = 0.f, startLerp = 0.f;

  std::map<std::string, engine::AudioClipRef> dictAudios;
  std::vector<engine::Ref<engine::AudioSource>> listLoopAudioSource;

  engine::Ref<engine::AudioSource> defaultAudioSourceFx() const { return default_audio_source_fx; }
  engine::Ref<engine::AudioSource> defaultAudioSourceMusic() const { return default_audio_source_music; }

  // The manager as the start-up scene places it: effects and music sources, the
  // object for looped sources, and every clip of content/audio/clips.json.
  static engine::Prefab Template();

  void Awake() override;
  void Update() override;

  void PlaySoundFx(const std::string& soundfx, bool isLoop = false);
  // A one-shot set as the effects source's clip: cuts what it plays, ignores the effects volume.
  void PlaySoundFxInControl(const std::string& soundfx, bool isLoop = false);
  void Click();
  // Stops the looped sources of this clip; with an empty name, every looped source.
  void StopLoopSoundFx(const std::string& sound = "");
  void StopAllSoundFx();
  void StopSoundFxNotLoop();

  void PlayMusic(const std::string& sound);
  void PlayMusic();  // the music source's current clip, from the start
  void PauseMusic(bool pause);
  void StopMusic();

  void SetMusicMute(bool isMuted);
  void SetSoundMute(bool isMuted);
  void SetSoundMuteWithOutSave(bool isMuted);
  void SetDisableHaptic(bool is_disabled);
  void SetSoundFxVolume(float volume);
  void SetMusicVolme(float volume);

  engine::AudioClipRef GetAudio(const std::string& audio_name);

  void PlayLightHaptic(HapticTypes type);
  void PlaySoftHaptic(HapticTypes type);
  void PlayHeavyHaptic(HapticTypes type);
  void PlayLongHaptic(HapticTypes type);

 private:
  engine::Ref<engine::AudioSource> TakeLoopSource(const std::string& clipName);
  void PlayHaptic(HapticTypes type);
};
