/*
 * Works out playback from stored game times instead of counting down each frame: a clip or
 * one-shot sounds while the current time is short of its end. A pause freezes the time used for
 * that comparison, and UnPause moves the stored times on by the length of the pause. Starts,
 * stops, pauses and one-shots are recorded in the mixer, which keeps a bounded list and passes
 * each event to the sink if one is set.
 */
#include "platform/engine/audio/audio_source.h"

#include <algorithm>

namespace engine {

double AudioSource::Now() const { return Engine::Current().time(); }

bool AudioSource::MainSounding() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  const double at = paused_ ? pausedAt_ : Now();
  return at - started_ < static_cast<double>(clip->length);
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  started_ = Now();
  AudioMixer::Get().Record({Now(), name(), clip ? clip->name : "", AudioEventKind::Play, loop, mute, volume, 1.f});
}

void AudioSource::Stop() {
  // Read before the flags are cleared. Paused is asked separately because isPlaying() is false
  // then, and stopping a paused source should still be recorded.
  const bool sounding = isPlaying() || paused_;
  playing_ = false;
  paused_ = false;
  oneShotEnds_.clear();
  if (sounding)
    AudioMixer::Get().Record({Now(), name(), clip ? clip->name : "", AudioEventKind::Stop, loop, mute, volume, 1.f});
}

void AudioSource::Pause() {
  if (paused_ || !isPlaying()) return;
  paused_ = true;
  pausedAt_ = Now();
  AudioMixer::Get().Record({Now(), name(), clip ? clip->name : "", AudioEventKind::Pause, loop, mute, volume, 1.f});
}

void AudioSource::UnPause() {
  if (!paused_) return;
  const double held = Now() - pausedAt_;
  // Started at 10, paused at 12 and resumed at 15, the clip gets a start of 13, so 2 seconds of it
  // have been played, as when it was paused.
  started_ += held;
  for (double& end : oneShotEnds_) end += held;
  paused_ = false;
  AudioMixer::Get().Record({Now(), name(), clip ? clip->name : "", AudioEventKind::UnPause, loop, mute, volume, 1.f});
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (!oneShot) return;
  const double now = Now();
  const double at = paused_ ? pausedAt_ : now;
  // Finished one-shots are dropped here, which keeps the list from growing with every shot.
  std::erase_if(oneShotEnds_, [at](double end) { return end <= at; });
  // On a paused source the end counts from pausedAt_; UnPause then shifts it, so the one-shot
  // still gets its full length.
  oneShotEnds_.push_back(at + static_cast<double>(oneShot->length));
  AudioMixer::Get().Record(
      {now, name(), oneShot->name, AudioEventKind::OneShot, false, mute, volume * volumeScale, volumeScale});
}

int AudioSource::oneShotsPlaying() const {
  const double at = paused_ ? pausedAt_ : Now();
  return static_cast<int>(std::count_if(oneShotEnds_.begin(), oneShotEnds_.end(), [at](double e) { return e > at; }));
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  return MainSounding() || oneShotsPlaying() > 0;
}

const char* AudioEventKindName(AudioEventKind kind) {
  switch (kind) {
    case AudioEventKind::Play: return "play";
    case AudioEventKind::OneShot: return "one-shot";
    case AudioEventKind::Stop: return "stop";
    case AudioEventKind::Pause: return "pause";
    case AudioEventKind::UnPause: return "resume";
  }
  return "?";
}

void AudioMixer::Record(AudioEvent event) {
  // At 20000 events the oldest 10000 go at once, so the cost of moving the rest is not paid on
  // each record. PlaysOf sees only what is left.
  if (events_.size() >= kKeep) events_.erase(events_.begin(), events_.begin() + kKeep / 2);
  events_.push_back(std::move(event));
  if (sink_) sink_(events_.back());
}

std::vector<AudioEvent> AudioMixer::PlaysOf(const std::string& clip) const {
  std::vector<AudioEvent> out;
  for (const auto& e : events_)
    if (e.clip == clip && (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot)) out.push_back(e);
  return out;
}

}  // namespace engine
