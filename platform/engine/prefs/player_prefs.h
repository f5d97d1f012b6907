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
#include <vector>

namespace engine {

struct PrefsData {
  std::map<std::string, int> ints;
  std::map<std::string, float> floats;
  std::map<std::string, std::string> strings;
  // Members of the file other than the three above (a newer version's, or a person's), as
  // JSON text; written back as they were.
  std::map<std::string, std::string> unknown;
  bool operator==(const PrefsData&) const = default;
};

class PrefsStorage {
 public:
  virtual ~PrefsStorage() = default;
  // Nothing when there is no stored data yet (or it could not be read; then a warning is logged).
  virtual std::optional<PrefsData> Load() = 0;
  virtual bool Save(const PrefsData& data) = 0;
};

// What the game writes stays small: longer string values are cut, longer keys refused.
inline constexpr size_t kPrefsMaxKeyBytes = 256;
inline constexpr size_t kPrefsMaxStringBytes = 4096;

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
//
// Reading is forgiving per member: a value of the wrong type or out of range is dropped
// (so its key reads as the caller's default) with a warning naming it, every other value
// is kept, and a copy of the original file is set aside ("<path>.corrupt", then
// ".corrupt1", ...). A file that cannot be used at all (not JSON, not an object, larger
// than kMaxFileBytes, nested too deep) is moved aside and the game starts from defaults.
// Only a regular file is ever read, moved or replaced.
class JsonFilePrefsStorage : public PrefsStorage {
 public:
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr int kMaxDepth = 32;

  explicit JsonFilePrefsStorage(std::string path) : path_(std::move(path)) {}
  std::optional<PrefsData> Load() override;
  // A failed write is logged once as a warning; later attempts are quiet until one succeeds.
  bool Save(const PrefsData& data) override;
  const std::string& path() const { return path_; }

  // Why the file could not be kept here, or empty when it can: a path that exists and is not
  // a regular file, a folder that cannot be made or written. Checks by making and removing
  // the temporary file beside it; never touches the file itself.
  static std::string CheckWritable(const std::string& path);
  // One line telling what Load set aside or dropped, naming the file; empty when nothing.
  const std::string& loadNotice() const { return loadNotice_; }
  // The last write failed (and no later one succeeded).
  bool failing() const { return failing_; }

  static std::string ToJson(const PrefsData& data);
  // Nothing for text that is not a preferences object at all; the reason goes to `error`.
  // Otherwise the data without its bad members, each described in `problems`.
  static std::optional<PrefsData> FromJson(const std::string& text, std::string& error,
                                           std::vector<std::string>* problems = nullptr);

 private:
  std::string SetAside(bool move, std::string& failure) const;
  std::string path_;
  std::string loadNotice_;
  bool failing_ = false;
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
  bool Writable(const std::string& key) const;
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
