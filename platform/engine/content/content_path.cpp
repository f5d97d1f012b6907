/*
 * Finds content files, reads them and words their faults for the log. LoadContentJson takes a
 * relative path through ContentPath, ReadFileBounded and ParseBoundedJson and logs at the stage
 * that fails, so a caller only has to handle an empty result.
 */
#include "platform/engine/content/content_path.h"

#include <cstdlib>

#include "platform/engine/content/bounded_json.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

std::string ContentRoot() {
  // An empty variable counts as unset; otherwise "audio/clips.json" would become
  // "/audio/clips.json". It is read on each call, so a change applies from the next load.
  if (const char* env = std::getenv("FROSTROLL_CONTENT"); env && *env) return env;
  return FROSTROLL_CONTENT_DIR;
}

std::string ContentPath(const std::string& relative) { return ContentRoot() + "/" + relative; }

std::optional<nlohmann::json> LoadContentJson(const std::string& relative) {
  const std::string path = ContentPath(relative);
  std::string text, error;
  const ReadStatus status = ReadFileBounded(path, kMaxContentFileBytes, text);
  if (status != ReadStatus::Ok) {
    Debug::LogError("Content file " + path + " " + ReadStatusText(status, kMaxContentFileBytes));
    return std::nullopt;
  }
  auto j = ParseBoundedJson(text, kMaxContentDepth, error);
  if (!j) Debug::LogError("Content file " + path + " is " + error);
  return j;
}

void ContentProblem(const std::string& relative, const std::string& field, const std::string& problem, bool error) {
  const std::string message =
      "Content file content/" + relative + (field.empty() ? "" : ", field " + field) + ": " + problem;
  if (error)
    Debug::LogError(message);
  else
    Debug::LogWarning(message);
}

}  // namespace engine
