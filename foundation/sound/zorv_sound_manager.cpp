/*
 * Looks clips up by name and plays them on three kinds of audio source: one for one-shots, one for
 * music and a reused list for loops. Awake must come first: it registers the manager, loads the
 * saved settings, applies the mute flags to the sources and fills the name map that GetAudio
 * reads. A setting lives both in a preference and in a per-engine value. The static setters change
 * just those two, while methods such as SetMusicMute also bring the audio sources in line.
 */
#include "foundation/sound/zorv_sound_manager.h"

#include <algorithm>

#include "foundation/constants/string_const.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"

using engine::AudioClipRef;
using engine::AudioSource;
using engine::PlayerPrefs;
using engine::Ref;

namespace {
bool SameClip(const AudioSource& source, const std::string& name) { return source.clip && source.clip->name == name; }
}  // namespace

void ZorvSoundManager::soundFXVolume(float value) {
  PlayerPrefs::SetFloat(StringConst::SAVE_SOUND_EFFECT_VOLUME, value);
  _soundFXVolume = value;
}
void ZorvSoundManager::musicVolume(float value) {
  PlayerPrefs::SetFloat(StringConst::SAVE_MUSIC_VOLUME, value);
  _musicVolume = value;
}
void ZorvSoundManager::videoVolume(float value) {
  PlayerPrefs::SetFloat(StringConst::SAVE_VIDEO_VOLUME, value);
  _videoVolume = value;
}
void ZorvSoundManager::IsMusicMute(bool value) {
  PlayerPrefs::SetInt(StringConst::SAVE_MUTE_MUSIC, value ? 1 : 0);
  is_music_muted = value;
}
void ZorvSoundManager::IsFxMuted(bool value) {
  PlayerPrefs::SetInt(StringConst::SAVE_MUTE_SOUND_EFFECT, value ? 1 : 0);
  is_fx_muted = value;
}
void ZorvSoundManager::IsHapticDisabled(bool value) {
  PlayerPrefs::SetInt(StringConst::SAVE_DISABLE_HAPTIC, value ? 1 : 0);
  is_haptic_disabled = value;
}

engine::Prefab ZorvSoundManager::Template() {
  return [](engine::Transform* parent) {
    auto root = engine::GameObject::Create("ZorvSoundManager", parent);
    auto manager = root->AddComponent<ZorvSoundManager>();
    auto fx = engine::GameObject::Create("SoundFx", &root->transform());
    manager->default_audio_source_fx = fx->AddComponent<AudioSource>();
    auto music = engine::GameObject::Create("Music", &root->transform());
    auto musicSource = music->AddComponent<AudioSource>();
    musicSource->loop = true;
    musicSource->volume = defaultMusicVolumeValue;
    manager->default_audio_source_music = musicSource;
    auto loops = engine::GameObject::Create("LoopSources", &root->transform());
    manager->loopAudioSourceTf = loops->transform().Self<engine::Transform>();
    manager->audioClips = engine::ClipLibrary::Get().clips();
    return root;
  };
}

void ZorvSoundManager::Awake() {
  // Set before the base Awake, which reads the flag at the moment it registers this instance.
  dontDestroyOnLoad = true;
  ZorvSingleton::Awake();

  // The setters write back what was read, so on a first run the defaults end up in the
  // preferences.
  soundFXVolume(PlayerPrefs::GetFloat(StringConst::SAVE_SOUND_EFFECT_VOLUME, defaultSFXVolumeValue));
  musicVolume(PlayerPrefs::GetFloat(StringConst::SAVE_MUSIC_VOLUME, defaultMusicVolumeValue));
  videoVolume(PlayerPrefs::GetFloat(StringConst::SAVE_VIDEO_VOLUME, defaultVideoVolumeValue));

  // Just a stored 1 counts as on; a missing key or another number means off.
  is_music_muted = PlayerPrefs::GetInt(StringConst::SAVE_MUTE_MUSIC, 0) == 1;
  is_fx_muted = PlayerPrefs::GetInt(StringConst::SAVE_MUTE_SOUND_EFFECT, 0) == 1;
  is_haptic_disabled = PlayerPrefs::GetInt(StringConst::SAVE_DISABLE_HAPTIC, 0) == 1;
  SetMusicMute(is_music_muted);
  SetSoundMute(is_fx_muted);

  for (size_t i = 0; i < audioClips.size(); ++i) {
    if (!audioClips[i]) {
      engine::Debug::LogError("ZorvSoundManager: clip " + std::to_string(i) +
                              " of the clip list is empty; the clips after it can't be found by name");
      break;
    }
    // emplace keeps the first entry, so of two clips with the same name the earlier one in the
    // list is played.
    dictAudios.emplace(audioClips[i]->name, audioClips[i]);
  }
}

void ZorvSoundManager::Update() {
  // A duration of zero means no fade is running; this test also keeps the division below from
  // dividing by zero.
  if (lerpDuration <= 0 || !default_audio_source_fx) return;
  // The cap at 1 keeps a late frame from overshooting toLerp. Fading from 0.2 to 1 over 2 seconds,
  // one second in gives t = 0.5 and a volume of 0.6.
  const float t = std::min((engine::Time::time() - startLerp) / lerpDuration, 1.f);
  default_audio_source_fx->volume = fromLerp + (toLerp - fromLerp) * t;
  if (default_audio_source_fx->volume >= toLerp) lerpDuration = 0;
}

// Returns none for an empty or unknown name. The map answers first; the list scan catches clips
// that were not there when Awake filled the map, and stores what it finds for the next call.
AudioClipRef ZorvSoundManager::GetAudio(const std::string& audio_name) {
  if (audio_name.empty()) return nullptr;
  if (auto it = dictAudios.find(audio_name); it != dictAudios.end()) return it->second;
  for (const auto& clip : audioClips) {
    // Stops at the same place as the loop in Awake, so both agree on which clips can be found.
    if (!clip) break;
    if (clip->name == audio_name) {
      dictAudios[audio_name] = clip;
      return clip;
    }
  }
  return nullptr;
}

// Finds a source for a loop, adding one to the list when none is free. The scan runs to the end on
// purpose: every source holding this clip is stopped, so the same loop is not heard twice, and the
// last suitable source wins. With source 0 playing the clip and source 1 idle, 0 is stopped and 1
// is returned.
Ref<AudioSource> ZorvSoundManager::TakeLoopSource(const std::string& clipName) {
  Ref<AudioSource> chosen;
  for (auto& source : listLoopAudioSource) {
    if (!source) continue;
    const bool named = SameClip(*source, clipName);
    if (!source->isPlaying() || named || !source->clip) {
      if (named) source->Stop();
      chosen = source;
    }
  }
  if (chosen) return chosen;
  engine::GameObject& holder = loopAudioSourceTf ? loopAudioSourceTf->gameObject() : gameObject();
  chosen = holder.AddComponent<AudioSource>();
  listLoopAudioSource.push_back(chosen);
  return chosen;
}

void ZorvSoundManager::PlaySoundFx(const std::string& soundfx, bool isLoop) {
  AudioClipRef clip = GetAudio(soundfx);
  if (!default_audio_source_fx) return;
  if (isLoop) {
    auto source = TakeLoopSource(soundfx);
    // A source just added to the pool has not been given the mute setting yet, so it is applied
    // before Play.
    source->mute = is_fx_muted;
    source->loop = true;
    source->clip = clip;
    source->Play();
    return;
  }
  auto& fx = *default_audio_source_fx;
  fx.mute = is_fx_muted;
  fx.loop = false;
  fx.clip = clip;
  fx.PlayOneShot(clip, soundFXVolume());
}

void ZorvSoundManager::PlaySoundFxInControl(const std::string& soundfx, bool isLoop) {
  AudioClipRef clip = GetAudio(soundfx);
  if (!default_audio_source_fx) return;
  if (isLoop) {
    // Loops need no special handling here, as TakeLoopSource already stops an earlier loop of the
    // same clip.
    PlaySoundFx(soundfx, true);
    return;
  }
  auto& fx = *default_audio_source_fx;
  fx.mute = is_fx_muted;
  fx.loop = false;
  fx.clip = clip;
  fx.Play();
}

void ZorvSoundManager::Click() { PlaySoundFx(StringConst::SOUND_CLICK, false); }

// Stopped sources stay in the list with their clip, and TakeLoopSource hands them out again.
void ZorvSoundManager::StopLoopSoundFx(const std::string& sound) {
  for (auto& source : listLoopAudioSource)
    if (source && (sound.empty() || SameClip(*source, sound))) source->Stop();
}

void ZorvSoundManager::StopAllSoundFx() {
  if (default_audio_source_fx) default_audio_source_fx->Stop();
  StopLoopSoundFx();
}

void ZorvSoundManager::StopSoundFxNotLoop() {
  if (default_audio_source_fx) default_audio_source_fx->Stop();
}

void ZorvSoundManager::PlayMusic(const std::string& sound) {
  if (!default_audio_source_music) return;
  // An unknown name leaves the music source without a clip, so the former music does not carry on
  // under the new request.
  default_audio_source_music->clip = GetAudio(sound);
  default_audio_source_music->Play();
}

void ZorvSoundManager::PlayMusic() {
  if (default_audio_source_music) default_audio_source_music->Play();
}

void ZorvSoundManager::PauseMusic(bool pause) {
  if (!default_audio_source_music) return;
  if (pause)
    default_audio_source_music->Pause();
  else
    default_audio_source_music->UnPause();
}

void ZorvSoundManager::StopMusic() {
  if (default_audio_source_music) default_audio_source_music->Stop();
}

void ZorvSoundManager::SetMusicMute(bool isMuted) {
  IsMusicMute(isMuted);
  if (default_audio_source_music) default_audio_source_music->mute = isMuted;
}

void ZorvSoundManager::SetSoundMute(bool isMuted) {
  // The flag is saved as well as applied, because PlaySoundFx reads it again at each play.
  IsFxMuted(isMuted);
  SetSoundMuteWithOutSave(isMuted);
}

// Changes the sources and leaves the saved flag alone. Since PlaySoundFx copies is_fx_muted to the
// source it uses, a mute set here lasts on a source until its next play.
void ZorvSoundManager::SetSoundMuteWithOutSave(bool isMuted) {
  if (default_audio_source_fx) default_audio_source_fx->mute = isMuted;
  for (auto& source : listLoopAudioSource)
    if (source) source->mute = isMuted;
}

void ZorvSoundManager::SetDisableHaptic(bool is_disabled) { IsHapticDisabled(is_disabled); }

void ZorvSoundManager::SetSoundFxVolume(float volume) {
  // The stored value serves later one-shots; the loops below change the sources that already
  // exist.
  soundFXVolume(volume);
  if (default_audio_source_fx) default_audio_source_fx->volume = volume;
  for (auto& source : listLoopAudioSource)
    if (source) source->volume = volume;
}

void ZorvSoundManager::SetMusicVolme(float volume) {
  musicVolume(volume);
  if (default_audio_source_music) default_audio_source_music->volume = volume;
}

void ZorvSoundManager::PlayHaptic(HapticTypes type) {
  if (is_haptic_disabled) return;
  auto& haptics = engine::Haptics::Get();
  // The preset sits on the shared haptics object, so it has to be set right before each Play.
  haptics.fallbackPreset = type;
  haptics.Play();
}

// These four differ in name alone; the type passed in decides what is felt.
void ZorvSoundManager::PlayLightHaptic(HapticTypes type) { PlayHaptic(type); }
void ZorvSoundManager::PlaySoftHaptic(HapticTypes type) { PlayHaptic(type); }
void ZorvSoundManager::PlayHeavyHaptic(HapticTypes type) { PlayHaptic(type); }
void ZorvSoundManager::PlayLongHaptic(HapticTypes type) { PlayHaptic(type); }
