#include "platform/engine/prefs/player_prefs.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

namespace fs = std::filesystem;

std::string JsonFilePrefsStorage::ToJson(const PrefsData& data) {
  nlohmann::json j = {{"int", nlohmann::json::object()},
                      {"float", nlohmann::json::object()},
                      {"string", nlohmann::json::object()}};
  for (const auto& [k, v] : data.ints) j["int"][k] = v;
  for (const auto& [k, v] : data.floats) j["float"][k] = std::isfinite(v) ? v : 0.f;
  for (const auto& [k, v] : data.strings) j["string"][k] = v;
  return j.dump(2) + "\n";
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
      data.ints[k] = v.get<int>();
    }
  if (j.contains("float"))
    for (const auto& [k, v] : j["float"].items()) {
      if (!v.is_number()) {
        error = "float \"" + k + "\" is not a number";
        return std::nullopt;
      }
      data.floats[k] = v.get<float>();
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
  std::ifstream in(path_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string error;
  if (in.bad()) error = "could not be read";
  std::optional<PrefsData> data;
  if (error.empty()) data = FromJson(buffer.str(), error);
  if (data) return data;
  // Keep the broken file for a person to look at, and start from defaults.
  std::string aside = path_ + ".corrupt";
  for (int i = 1; fs::exists(aside, ec); ++i) aside = path_ + ".corrupt" + std::to_string(i);
  fs::rename(path_, aside, ec);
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
