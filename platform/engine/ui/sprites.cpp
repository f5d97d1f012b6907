/*
 * Keeps a table of sprite sizes by name, filled from a JSON file the first time it is queried,
 * counted or added to. Reporting a missing name uses a separate set and does not load the file.
 */
#include "platform/engine/ui/sprites.h"

#include <cmath>

#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

void SpriteRegistry::EnsureLoaded() {
  if (loaded_) return;
  // Set before reading, so an absent or malformed file is not tried again on every lookup.
  loaded_ = true;
  auto json = LoadContentJson(kFile);
  if (!json) return;
  if (!json->is_object() || !json->contains("sprites") || !(*json)["sprites"].is_object()) {
    Debug::LogError(std::string(kFile) + " needs an object \"sprites\" of name to size");
    return;
  }
  for (const auto& [name, entry] : (*json)["sprites"].items()) {
    const bool ok = entry.is_object() && entry.contains("width") && entry.contains("height") &&
                    entry["width"].is_number() && entry["height"].is_number();
    // Values are converted only after the type checks, and a bad entry is skipped without losing
    // the others.
    const float w = ok ? entry["width"].get<float>() : 0.f;
    const float h = ok ? entry["height"].get<float>() : 0.f;
    if (!ok || !std::isfinite(w) || !std::isfinite(h) || w <= 0.f || h <= 0.f) {
      Debug::LogWarning(std::string(kFile) + ": sprite '" + name + "' needs a positive width and height; skipped");
      continue;
    }
    sizes_.emplace(name, glm::vec2(w, h));
  }
}

bool SpriteRegistry::Has(const std::string& name) {
  EnsureLoaded();
  return sizes_.count(name) != 0;
}

std::optional<glm::vec2> SpriteRegistry::NativeSize(const std::string& name) {
  EnsureLoaded();
  auto it = sizes_.find(name);
  if (it == sizes_.end()) return std::nullopt;
  return it->second;
}

void SpriteRegistry::Register(const std::string& name, glm::vec2 size) {
  // Loading first lets the registered size replace the one from the file; emplace in a later load
  // would keep whichever came first.
  EnsureLoaded();
  sizes_[name] = size;
}

bool SpriteRegistry::ReportMissing(const std::string& name) {
  if (!reported_.insert(name).second) return false;
  Debug::LogWarning("Sprite '" + name + "' is not in " + kFile + "; drawn as empty");
  return true;
}

size_t SpriteRegistry::count() {
  EnsureLoaded();
  return sizes_.size();
}

}  // namespace engine
