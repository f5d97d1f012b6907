#pragma once
// Settings read from a JSON file under the content root (for example
// "settings/services.json"). Values are found by a dotted path ("attribution.appToken").
// A missing file, a missing value or a value of the wrong kind writes a clear line to the
// debug log and gives the caller's default. Messages name the setting, never its value.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace foundation {

class Settings {
 public:
  // Reads the file; when it is missing or malformed the loader logs why and every read
  // gives its default.
  static Settings Load(const std::string& relative);

  Settings() = default;
  Settings(nlohmann::json root, std::string source);

  const std::string& source() const { return source_; }
  bool Has(const std::string& path) const { return Find(path) != nullptr; }

  std::string GetString(const std::string& path, const std::string& fallback) const;
  int GetInt(const std::string& path, int fallback) const;
  double GetNumber(const std::string& path, double fallback) const;
  bool GetBool(const std::string& path, bool fallback) const;
  // Text that must be one of `allowed` (compared without regard to case); gives the
  // allowed spelling.
  std::string GetChoice(const std::string& path, const std::vector<std::string>& allowed,
                        const std::string& fallback) const;

 private:
  const nlohmann::json* Find(const std::string& path) const;
  const nlohmann::json* Require(const std::string& path, bool (nlohmann::json::*kind)() const noexcept,
                                const char* kindName) const;
  void Warn(const std::string& path, const std::string& problem) const;

  nlohmann::json root_ = nlohmann::json::object();
  std::string source_;
};

}  // namespace foundation
