#pragma once
// Player preferences: typed int, float and string values by key.
//
// The values live in memory; a storage backend loads them at start and the engine
// writes them back at the end of every frame in which something changed, on quit
// and when focus is lost.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

struct PrefsData {
  std::map<std::string, int> ints;
  std::map<std::string, float> floats;
  std::map<std::string, std::string> strings;
  bool operator==(const PrefsData&) const = default;
};

class PrefsStorage {
 public:
  virtual ~PrefsStorage() = default;
  // Nothing when there is no stored data yet (or it could not be read; then a warning is logged).
  virtual std::optional<PrefsData> Load() = 0;
  virtual bool Save(const PrefsData& data) = 0;
};

// Kept in memory; survives engine restarts when shared between engines (tests).
class MemoryPrefsStorage : public PrefsStorage {
 public:
  std::optional<PrefsData> Load() override { return data_; }
  bool Save(const PrefsData& data) override {
    data_ = data;
    ++saves_;
    return true;
  }
  const std::optional<PrefsData>& data() const { return data_; }
  int saves() const { return saves_; }

 private:
  std::optional<PrefsData> data_;
  int saves_ = 0;
};

// A JSON object {"int": {...}, "float": {...}, "string": {...}}, written atomically.
class JsonFilePrefsStorage : public PrefsStorage {
 public:
  explicit JsonFilePrefsStorage(std::string path) : path_(std::move(path)) {}
  std::optional<PrefsData> Load() override;
  bool Save(const PrefsData& data) override;
  const std::string& path() const { return path_; }

  static std::string ToJson(const PrefsData& data);
  // Nothing for text that is not a preferences object; the reason goes to `error`.
  static std::optional<PrefsData> FromJson(const std::string& text, std::string& error);

 private:
  std::string path_;
};

class PlayerPrefsStore {
 public:
  explicit PlayerPrefsStore(std::shared_ptr<PrefsStorage> storage);

  int GetInt(const std::string& key, int def) const;
  float GetFloat(const std::string& key, float def) const;
  std::string GetString(const std::string& key, const std::string& def) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  void Save();          // writes now when something changed
  void SaveIfDirty() { Save(); }
  bool dirty() const { return dirty_; }
  const PrefsData& data() const { return data_; }

 private:
  void Erase(const std::string& key);
  std::shared_ptr<PrefsStorage> storage_;
  PrefsData data_;
  bool dirty_ = false;
};

// What game code calls: the current engine's preferences.
struct PlayerPrefs {
  static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float def = 0.f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
};

}  // namespace engine
