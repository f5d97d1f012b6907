#pragma once
// Where the game's authored data lives: $FROSTROLL_CONTENT, or the source tree's content/.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

std::string ContentRoot();
std::string ContentPath(const std::string& relative);
// Far above anything the game ships; a bigger or deeper file is refused.
inline constexpr size_t kMaxContentFileBytes = 4 << 20;
inline constexpr int kMaxContentDepth = 64;

// Reads a JSON file under the content root; logs a clear error and gives nothing when it
// can't (missing, not a regular file, over the limits, not JSON).
std::optional<nlohmann::json> LoadContentJson(const std::string& relative);

// Reports a fault of a content file: "Content file content/<relative>, field <field>:
// <problem>" as an error, or as a warning when the game carries on with a default.
void ContentProblem(const std::string& relative, const std::string& field, const std::string& problem,
                    bool error = false);

}  // namespace engine
