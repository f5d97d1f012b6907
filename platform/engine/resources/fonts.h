#pragma once
// Font assets by name, listed in content/fonts.json ({"name", "role", "script"}).
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

namespace engine {

struct FontAsset {
  std::string name;
  std::string role;    // "ui", "3d", "outlined", "ads"
  std::string script;  // "latin", "chinese"
};

class FontLibrary : public EngineModule {
 public:
  const std::vector<FontAsset>& fonts();
  const FontAsset* Find(const std::string& name);
  static FontLibrary& Get() { return Engine::Current().Module<FontLibrary>(); }

 private:
  bool loaded_ = false;
  std::vector<FontAsset> fonts_;
};

}  // namespace engine
