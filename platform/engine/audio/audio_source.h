#pragma once
// Audio sources and the headless mixer.
//
// A source plays one clip (once or looped) and any number of overlapping one-shots.
// Playback runs in game time: a clip that is not looped stops sounding once its
// length has passed. Nothing is heard headless; the mixer records every play so
// tests and the run account can see what sounded, when and how.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/object.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1.f;
  bool mute = false;
  bool loop = false;
  float spatialBlend = 0.f;  // 0: 2D, 1: fully 3D

  // Starts the clip from its beginning (a paused clip too).
  void Play();
  // Stops the clip and cuts the source's one-shots.
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever sounds, at volume × volumeScale.
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.f);

  // True while the clip or a one-shot is sounding (a paused source is not playing).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // One-shots still sounding.
  int oneShotsPlaying() const;

 private:
  double Now() const;
  bool MainSounding() const;

  bool playing_ = false;  // the clip was started and not stopped
  bool paused_ = false;
  double started_ = 0;    // game time the clip (re)started, shifted by pauses
  double pausedAt_ = 0;
  std::vector<double> oneShotEnds_;
};

enum class AudioEventKind { Play, OneShot, Stop, Pause, UnPause };

struct AudioEvent {
  double time = 0;       // game time
  std::string source;    // the source's object name
  std::string clip;      // empty when the source had no clip
  AudioEventKind kind = AudioEventKind::Play;
  bool loop = false;
  bool mute = false;
  float volume = 0.f;    // what is heard: source volume, times the scale for one-shots
  float scale = 1.f;     // the one-shot's volume scale
};

const char* AudioEventKindName(AudioEventKind kind);

class AudioMixer : public EngineModule {
 public:
  using Sink = std::function<void(const AudioEvent&)>;

  void Record(AudioEvent event);
  const std::vector<AudioEvent>& events() const { return events_; }
  // The plays and one-shots of one clip.
  std::vector<AudioEvent> PlaysOf(const std::string& clip) const;
  void Clear() { events_.clear(); }
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  static AudioMixer& Get() { return Engine::Current().Module<AudioMixer>(); }

 private:
  static constexpr size_t kKeep = 20000;
  std::vector<AudioEvent> events_;
  Sink sink_;
};

}  // namespace engine
