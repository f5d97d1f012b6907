#include "platform/engine/prefs/player_prefs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// The shortest decimal that reads back as the same float, so 0.1f is written as 0.1.
double ShortestDecimal(float v) {
  if (!std::isfinite(v)) return 0.0;
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  double out = 0;
  std::from_chars(buffer, end, out);
  return out;
}
}  // namespace

std::string JsonFilePrefsStorage::ToJson(const PrefsData& data) {
  nlohmann::json j = {{"int", nlohmann::json::object()},
                      {"float", nlohmann::json::object()},
                      {"string", nlohmann::json::object()}};
  for (const auto& [k, v] : data.ints) j["int"][k] = v;
  for (const auto& [k, v] : data.floats) j["float"][k] = ShortestDecimal(v);
  for (const auto& [k, v] : data.strings) j["string"][k] = v;
  // Text that is not valid UTF-8 (a typed name cut in the middle of a character) is
  // written with replacement characters rather than failing the whole save.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<PrefsData> JsonFilePrefsStorage::FromJson(const std::string& text, std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  PrefsData data;
  for (const char* member : {"int", "float", "string"}) {
    if (j.contains(member) && !j[member].is_object()) {
      error = std::string("member \"") + member + "\" is not an object";
      return std::nullopt;
    }
  }
  if (j.contains("int"))
    for (const auto& [k, v] : j["int"].items()) {
      if (!v.is_number_integer()) {
        error = "int \"" + k + "\" is not an integer";
        return std::nullopt;
      }
      const bool fits = v.is_number_unsigned()
                            ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                            : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                  v.get<int64_t>() <= std::numeric_limits<int>::max();
      if (!fits) {
        error = "int \"" + k + "\" is out of range";
        return std::nullopt;
      }
      data.ints[k] = v.get<int>();
    }
  if (j.contains("float"))
    for (const auto& [k, v] : j["float"].items()) {
      if (!v.is_number()) {
        error = "float \"" + k + "\" is not a number";
        return std::nullopt;
      }
      const double d = v.get<double>();
      if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
        error = "float \"" + k + "\" is out of range";
        return std::nullopt;
      }
      data.floats[k] = static_cast<float>(d);
    }
  if (j.contains("string"))
    for (const auto& [k, v] : j["string"].items()) {
      if (!v.is_string()) {
        error = "string \"" + k + "\" is not a string";
        return std::nullopt;
      }
      data.strings[k] = v.get<std::string>();
    }
  return data;
}

std::optional<PrefsData> JsonFilePrefsStorage::Load() {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return std::nullopt;
  std::string error;
  std::stringstream buffer;
  std::ifstream in(path_, std::ios::binary);
  if (!in.is_open() || fs::is_directory(path_, ec)) {
    error = "could not be read";
  } else {
    buffer << in.rdbuf();
    if (in.bad()) error = "could not be read";
  }
  std::optional<PrefsData> data;
  if (error.empty()) data = FromJson(buffer.str(), error);
  if (data) return data;
  // Keep the broken file for a person to look at, and start from defaults.
  std::string aside = path_ + ".corrupt";
  for (int i = 1; fs::exists(aside, ec); ++i) aside = path_ + ".corrupt" + std::to_string(i);
  fs::rename(path_, aside, ec);
  if (ec)
    Debug::LogWarning("Preferences file " + path_ + " is unreadable (" + error + ") and could not be moved to " +
                      aside + " (" + ec.message() + "); started from defaults");
  else
    Debug::LogWarning("Preferences file " + path_ + " is unreadable (" + error + "); moved it to " + aside +
                      " and started from defaults");
  return std::nullopt;
}

bool JsonFilePrefsStorage::Save(const PrefsData& data) {
  std::error_code ec;
  fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path_ + ".tmp";
  {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
      Debug::LogError("Could not write preferences to " + temp);
      return false;
    }
    const std::string text = ToJson(data);
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    std::fclose(f);
    if (!ok) {
      Debug::LogError("Could not write preferences to " + temp);
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    Debug::LogError("Could not replace " + path_ + ": " + ec.message());
    return false;
  }
  return true;
}

PlayerPrefsStore::PlayerPrefsStore(std::shared_ptr<PrefsStorage> storage) : storage_(std::move(storage)) {
  if (!storage_) storage_ = std::make_shared<MemoryPrefsStorage>();
  if (auto loaded = storage_->Load()) data_ = *loaded;
}

int PlayerPrefsStore::GetInt(const std::string& key, int def) const {
  auto it = data_.ints.find(key);
  return it == data_.ints.end() ? def : it->second;
}
float PlayerPrefsStore::GetFloat(const std::string& key, float def) const {
  auto it = data_.floats.find(key);
  return it == data_.floats.end() ? def : it->second;
}
std::string PlayerPrefsStore::GetString(const std::string& key, const std::string& def) const {
  auto it = data_.strings.find(key);
  return it == data_.strings.end() ? def : it->second;
}
void PlayerPrefsStore::Erase(const std::string& key) {
  data_.ints.erase(key);
  data_.floats.erase(key);
  data_.strings.erase(key);
}
void PlayerPrefsStore::SetInt(const std::string& key, int value) {
  Erase(key);
  data_.ints[key] = value;
  dirty_ = true;
}
void PlayerPrefsStore::SetFloat(const std::string& key, float value) {
  Erase(key);
  data_.floats[key] = value;
  dirty_ = true;
}
void PlayerPrefsStore::SetString(const std::string& key, const std::string& value) {
  Erase(key);
  data_.strings[key] = value;
  dirty_ = true;
}
bool PlayerPrefsStore::HasKey(const std::string& key) const {
  return data_.ints.count(key) || data_.floats.count(key) || data_.strings.count(key);
}
void PlayerPrefsStore::DeleteKey(const std::string& key) {
  if (!HasKey(key)) return;
  Erase(key);
  dirty_ = true;
}
void PlayerPrefsStore::DeleteAll() {
  data_ = {};
  dirty_ = true;
}
void PlayerPrefsStore::Save() {
  if (!dirty_) return;
  if (storage_->Save(data_)) dirty_ = false;
}

namespace {
PlayerPrefsStore& Store() { return Engine::Current().prefs(); }
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) { return Store().GetInt(key, def); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return Store().GetFloat(key, def); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  return Store().GetString(key, def);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Save(); }

}  // namespace engine
