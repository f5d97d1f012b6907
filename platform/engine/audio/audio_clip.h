#pragma once
// Audio clips: a name and a length. The clip table in content/audio/clips.json
// lists every clip the game ships with.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0.f;  // seconds
};
// A clip as the game holds it; none is nullptr.
using AudioClipRef = std::shared_ptr<const AudioClip>;

AudioClipRef MakeClip(std::string name, float length);

// The clip table, read once from content/audio/clips.json (an array of
// {"name": ..., "length": ...}). Entries without a name or a positive length are
// reported and left out; a name listed twice is reported and the first kept.
class ClipLibrary : public EngineModule {
 public:
  void LoadContent();
  // Replaces the table (tests); counts as loaded.
  void SetClips(std::vector<AudioClipRef> clips);
  // Reads a table from JSON, reporting bad entries; `source` names it in messages.
  static std::vector<AudioClipRef> Parse(const nlohmann::json& table, const std::string& source);

  const std::vector<AudioClipRef>& clips();
  AudioClipRef Find(const std::string& name);

  static ClipLibrary& Get() { return Engine::Current().Module<ClipLibrary>(); }

 private:
  bool loaded_ = false;
  std::vector<AudioClipRef> clips_;
};

}  // namespace engine
