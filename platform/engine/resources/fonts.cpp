#include "platform/engine/resources/fonts.h"

#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

const std::vector<FontAsset>& FontLibrary::fonts() {
  if (loaded_) return fonts_;
  loaded_ = true;
  auto list = LoadContentJson("fonts.json");
  if (!list) return fonts_;
  if (!list->is_array()) {
    Debug::LogError("Fonts: content/fonts.json holds no font list");
    return fonts_;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& item = (*list)[i];
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        item["name"].get<std::string>().empty()) {
      Debug::LogError("Fonts: entry " + std::to_string(i) + " of content/fonts.json has no name; it is left out");
      continue;
    }
    fonts_.push_back({item["name"].get<std::string>(), item.value("role", ""), item.value("script", "")});
  }
  return fonts_;
}

const FontAsset* FontLibrary::Find(const std::string& name) {
  for (const auto& f : fonts())
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace engine
