/*
 * Reads typed values from a JSON tree by dotted path, falling back to the caller's default. Load
 * always yields a usable object: a failed load or a root that isn't an object becomes an empty
 * one. Each typed getter goes through Require, which walks the tree with Find, checks the kind and
 * logs a warning on failure. Has uses Find alone, so testing for a value logs nothing.
 */
#include "foundation/settings/settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

namespace foundation {

namespace {
std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so the characters are passed as
  // unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace

Settings Settings::Load(const std::string& relative) {
  auto loaded = engine::LoadContentJson(relative);
  if (!loaded) return Settings(nlohmann::json::object(), relative);
  if (!loaded->is_object()) {
    engine::Debug::LogError("Settings file " + relative + " should hold an object; using defaults");
    return Settings(nlohmann::json::object(), relative);
  }
  return Settings(std::move(*loaded), relative);
}

Settings::Settings(nlohmann::json root, std::string source) : root_(std::move(root)), source_(std::move(source)) {}

// The result points into root_, so it must not outlive this object.
const nlohmann::json* Settings::Find(const std::string& path) const {
  const nlohmann::json* node = &root_;
  size_t begin = 0;
  // For "ads.id" the first pass takes "ads" and sets begin to 4; the second takes "id" up to the
  // end at 6 and sets begin to 7, ending the loop. The <= gives an empty path or a trailing dot
  // one more pass, where the empty key is rejected.
  while (begin <= path.size()) {
    const size_t end = std::min(path.find('.', begin), path.size());
    const std::string key = path.substr(begin, end - begin);
    if (key.empty() || !node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
    begin = end + 1;
  }
  return node;
}

void Settings::Warn(const std::string& path, const std::string& problem) const {
  const std::string where = source_.empty() ? "" : " in " + source_;
  engine::Debug::LogWarning("Setting " + path + where + " " + problem + "; using the default");
}

const nlohmann::json* Settings::Require(const std::string& path, bool (nlohmann::json::*kind)() const noexcept,
                                        const char* kindName) const {
  const nlohmann::json* value = Find(path);
  if (!value) {
    Warn(path, "is missing");
    return nullptr;
  }
  // kind is a pointer to one of the json type tests, called here on the found value.
  if (!(value->*kind)()) {
    Warn(path, std::string("should be ") + kindName);
    return nullptr;
  }
  return value;
}

std::string Settings::GetString(const std::string& path, const std::string& fallback) const {
  const nlohmann::json* value = Require(path, &nlohmann::json::is_string, "text");
  return value ? value->get<std::string>() : fallback;
}

int Settings::GetInt(const std::string& path, int fallback) const {
  const nlohmann::json* value = Require(path, &nlohmann::json::is_number, "a whole number");
  if (!value) return fallback;
  // Going through double accepts 3.0 as 3 and still represents every int exactly. 3.5 fails the
  // floor test and 3000000000 the range test, which must precede the cast because converting an
  // out-of-range double to int is undefined.
  const double number = value->get<double>();
  if (std::floor(number) != number || number < INT_MIN || number > INT_MAX) {
    Warn(path, "should be a whole number");
    return fallback;
  }
  return static_cast<int>(number);
}

double Settings::GetNumber(const std::string& path, double fallback) const {
  const nlohmann::json* value = Require(path, &nlohmann::json::is_number, "a number");
  return value ? value->get<double>() : fallback;
}

bool Settings::GetBool(const std::string& path, bool fallback) const {
  const nlohmann::json* value = Require(path, &nlohmann::json::is_boolean, "true or false");
  return value ? value->get<bool>() : fallback;
}

std::string Settings::GetChoice(const std::string& path, const std::vector<std::string>& allowed,
                                const std::string& fallback) const {
  const nlohmann::json* value = Require(path, &nlohmann::json::is_string, "text");
  if (!value) return fallback;
  const std::string wanted = Lower(value->get<std::string>());
  // Both sides are lowered, so "DEBUG" matches an allowed "debug" and callers can compare the
  // result exactly with their own spelling.
  for (const auto& option : allowed)
    if (Lower(option) == wanted) return option;
  std::string list;
  for (const auto& option : allowed) list += (list.empty() ? "" : ", ") + option;
  Warn(path, "should be one of " + list);
  return fallback;
}

}  // namespace foundation
