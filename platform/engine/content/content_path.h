#pragma once
// Where the game's authored data lives: $FROSTROLL_CONTENT, or the source tree's content/.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

std::string ContentRoot();
std::string ContentPath(const std::string& relative);
// Reads a JSON file under the content root; logs a clear error and gives nothing when it can't.
std::optional<nlohmann::json> LoadContentJson(const std::string& relative);

}  // namespace engine
