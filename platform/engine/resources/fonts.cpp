/*
 * Reads the font list from JSON on first use and keeps it afterwards. Lookups go through the same
 * lazy load, so no set-up call is needed. An entry without a usable name is dropped, while a
 * wrongly typed optional field only stays empty.
 */
#include "platform/engine/resources/fonts.h"

#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

const std::vector<FontAsset>& FontLibrary::fonts() {
  if (loaded_) return fonts_;
  // Set before the read, so a missing or malformed list is tried once and not again on every call.
  loaded_ = true;
  constexpr size_t kMaxFonts = 256;
  auto list = LoadContentJson("fonts.json");
  if (!list) return fonts_;
  if (!list->is_array() || list->empty()) {
    Debug::LogError("Fonts: content/fonts.json holds no font list");
    return fonts_;
  }
  if (list->size() > kMaxFonts)
    ContentProblem("fonts.json", "", "lists " + std::to_string(list->size()) + " fonts; the first " +
                                         std::to_string(kMaxFonts) + " are read", true);
  for (size_t i = 0; i < list->size() && i < kMaxFonts; ++i) {
    const auto& item = (*list)[i];
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        item["name"].get<std::string>().empty()) {
      Debug::LogError("Fonts: entry " + std::to_string(i) + " of content/fonts.json has no name; it is left out");
      continue;
    }
    FontAsset font{item["name"].get<std::string>(), "", ""};
    for (auto [key, out] : {std::pair<const char*, std::string*>{"role", &font.role}, {"script", &font.script}}) {
      auto it = item.find(key);
      if (it == item.end()) continue;
      if (it->is_string())
        *out = it->get<std::string>();
      else
        ContentProblem("fonts.json", "[" + std::to_string(i) + "]." + key, "should be text; left empty");
    }
    fonts_.push_back(std::move(font));
  }
  return fonts_;
}

// Scans in list order, so the first of two equal names wins. The pointer stays good while the
// library lives, since the list is not changed after its load.
const FontAsset* FontLibrary::Find(const std::string& name) {
  for (const auto& f : fonts())
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace engine
