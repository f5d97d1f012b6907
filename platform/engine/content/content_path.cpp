#include "platform/engine/content/content_path.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/log/debug_log.h"

namespace engine {

std::string ContentRoot() {
  if (const char* env = std::getenv("FROSTROLL_CONTENT"); env && *env) return env;
  return FROSTROLL_CONTENT_DIR;
}

std::string ContentPath(const std::string& relative) { return ContentRoot() + "/" + relative; }

std::optional<nlohmann::json> LoadContentJson(const std::string& relative) {
  const std::string path = ContentPath(relative);
  std::ifstream in(path);
  if (!in) {
    Debug::LogError("Content file " + path + " is missing");
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto j = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (j.is_discarded()) {
    Debug::LogError("Content file " + path + " is not valid JSON");
    return std::nullopt;
  }
  return j;
}

}  // namespace engine
