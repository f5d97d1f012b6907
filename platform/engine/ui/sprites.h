#pragma once
// The sprites the UI can draw, by name, with their native sizes in pixels. Read from
// content/ui/sprites.json on first use:
//   {"sprites": {"coin": {"width": 96, "height": 96}, ...}}
// Code may register more. A missing name is reported once per engine.
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <glm/glm.hpp>

#include "platform/engine/core/engine.h"

namespace engine {

class SpriteRegistry : public EngineModule {
 public:
  static constexpr const char* kFile = "ui/sprites.json";
  static SpriteRegistry& Current() { return Engine::Current().Module<SpriteRegistry>(); }

  bool Has(const std::string& name);
  std::optional<glm::vec2> NativeSize(const std::string& name);
  void Register(const std::string& name, glm::vec2 size);
  // Writes the warning the first time a name is missing; true when it did so now.
  bool ReportMissing(const std::string& name);
  size_t count();

 private:
  void EnsureLoaded();
  bool loaded_ = false;
  std::unordered_map<std::string, glm::vec2> sizes_;
  std::unordered_set<std::string> reported_;
};

}  // namespace engine
