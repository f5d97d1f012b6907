/*
 * Turns a JSON table into shared, read-only clips and finds them by name. Loading is lazy: Find
 * goes through clips(), which calls LoadContent, so the first lookup reads the file and later ones
 * use the stored list. Parse touches no library state and reports each bad entry without giving up
 * on the rest.
 */
#include "platform/engine/audio/audio_clip.h"

#include <set>

#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

AudioClipRef MakeClip(std::string name, float length) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
}

std::vector<AudioClipRef> ClipLibrary::Parse(const nlohmann::json& table, const std::string& source) {
  std::vector<AudioClipRef> out;
  if (!table.is_array()) {
    Debug::LogError("Audio: " + source + " holds no clip list");
    return out;
  }
  // Far above what the game ships: a few dozen clips of a few seconds.
  constexpr size_t kMaxClips = 4096;
  constexpr double kMaxLength = 3600;
  if (table.size() > kMaxClips)
    Debug::LogError("Audio: " + source + " lists " + std::to_string(table.size()) + " clips; the first " +
                    std::to_string(kMaxClips) + " are read");
  std::set<std::string> seen;
  for (size_t i = 0; i < table.size() && i < kMaxClips; ++i) {
    const auto& item = table[i];
    const std::string where = "Audio: entry " + std::to_string(i) + " of " + source;
    // The tests run left to right, so the name is read only from an object that has one; indexing
    // a const JSON object with an absent key is undefined.
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        item["name"].get<std::string>().empty()) {
      Debug::LogError(where + " is empty; it is left out");
      continue;
    }
    const std::string name = item["name"].get<std::string>();
    if (!item.contains("length") || !item["length"].is_number() || item["length"].get<double>() <= 0 ||
        item["length"].get<double>() > kMaxLength) {
      Debug::LogError(where + " (\"" + name + "\"): field length should be from 0 to " +
                      std::to_string(static_cast<int>(kMaxLength)) + " seconds; it is left out");
      continue;
    }
    // A name is remembered only once its length has passed, so a bad entry does not shut out a
    // later good one of the same name.
    if (!seen.insert(name).second) {
      Debug::LogWarning(where + " repeats the clip \"" + name + "\"; the first one is kept");
      continue;
    }
    out.push_back(MakeClip(name, item["length"].get<float>()));
  }
  return out;
}

void ClipLibrary::LoadContent() {
  if (loaded_) return;
  // Set before the read, so a missing or broken file is reported once and leaves an empty table
  // instead of being read again at every lookup.
  loaded_ = true;
  auto table = LoadContentJson("audio/clips.json");
  if (!table) return;
  clips_ = Parse(*table, "content/audio/clips.json");
}

void ClipLibrary::SetClips(std::vector<AudioClipRef> clips) {
  loaded_ = true;
  clips_ = std::move(clips);
}

const std::vector<AudioClipRef>& ClipLibrary::clips() {
  LoadContent();
  return clips_;
}

AudioClipRef ClipLibrary::Find(const std::string& name) {
  for (const auto& c : clips())
    if (c && c->name == name) return c;
  return nullptr;
}

}  // namespace engine
