/*
 * Keeps typed preferences in memory and moves them to and from a JSON file. PlayerPrefsStore loads
 * its data once when constructed, answers reads from maps and marks itself dirty on changes; its
 * Save hands the whole data to the storage and stays dirty until a write succeeds.
 * JsonFilePrefsStorage turns text into data member by member, dropping bad values and setting the
 * original file aside, and writes through a temporary file that is renamed over the real one. The
 * static PlayerPrefs calls at the end forward to the store of the current engine.
 */
#include "platform/engine/prefs/player_prefs.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/content/bounded_json.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// The shortest decimal that reads back as the same float, so 0.1f is written as 0.1.
double ShortestDecimal(float v) {
  // JSON has no form for NaN or infinity, so both are stored as 0.
  if (!std::isfinite(v)) return 0.0;
  char buffer[32];
  // Widening 0.1f directly would give 0.10000000149011612. Going through its shortest text, "0.1",
  // gives the double 0.1 instead. The longest such text is far below 32 characters, so the buffer
  // always suffices.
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
  // Foreign members go in after the three typed objects exist, so one that shares a typed name is
  // skipped and cannot replace preferences.
  for (const auto& [k, v] : data.unknown) {
    if (j.contains(k)) continue;
    // Parsing with exceptions off yields a discarded value for bad text, which is left out without
    // stopping the save.
    auto value = nlohmann::json::parse(v, nullptr, false);
    if (!value.is_discarded()) j[k] = std::move(value);
  }
  for (const auto& [k, v] : data.ints) j["int"][k] = v;
  for (const auto& [k, v] : data.floats) j["float"][k] = ShortestDecimal(v);
  for (const auto& [k, v] : data.strings) j["string"][k] = v;
  // Text that is not valid UTF-8 (a typed name cut in the middle of a character) is
  // written with replacement characters rather than failing the whole save.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

namespace {

// A key as a message shows it: a hand-made key can be any length.
std::string Shown(const std::string& key) { return key.size() <= 64 ? key : key.substr(0, 64) + "..."; }

// A stored int: a JSON integer within int's range.
std::optional<int> IntMember(const nlohmann::json& v, std::string& problem) {
  // A number written with a fraction or exponent, such as 1.0, is a JSON float and is refused
  // here.
  if (!v.is_number_integer()) {
    problem = "is not an integer";
    return std::nullopt;
  }
  // Each number is compared in the type the parser stored it in. Read as int64_t,
  // 18446744073709551615 would become -1 and pass as an int; compared as unsigned it is refused,
  // as is 3000000000.
  const bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                        : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                              v.get<int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) {
    problem = "is out of range";
    return std::nullopt;
  }
  return v.get<int>();
}

std::optional<float> FloatMember(const nlohmann::json& v, std::string& problem) {
  // Integers count as numbers too, so a hand-written 3 loads as 3.0f.
  if (!v.is_number()) {
    problem = "is not a number";
    return std::nullopt;
  }
  const double d = v.get<double>();
  // The shortest decimal of the largest float ("3.4028235e+38") lies just above it: every
  // double that rounds to a finite float is kept.
  constexpr float kMax = std::numeric_limits<float>::max();
  // This is 2^128 - 2^103, halfway between the largest float, 2^128 - 2^104, and the next step,
  // 2^128. A tie rounds to infinity, which is why the test below uses >= and not >.
  const double roundsToInfinity = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (!std::isfinite(d) || std::abs(d) >= roundsToInfinity) {
    problem = "is out of range";
    return std::nullopt;
  }
  // Values between the largest float and that halfway point are clamped with their sign kept,
  // because casting a double outside float's range is undefined.
  return std::abs(d) > kMax ? std::copysign(kMax, static_cast<float>(d > 0 ? 1 : -1)) : static_cast<float>(d);
}

std::optional<std::string> StringMember(const nlohmann::json& v, std::string& problem) {
  if (!v.is_string()) {
    problem = "is not a string";
    return std::nullopt;
  }
  return v.get<std::string>();
}

// Reads one of the three typed members into `out`, dropping the values that do not fit.
template <typename T, typename Read>
void ReadMember(const nlohmann::json& j, const char* member, std::map<std::string, T>& out, Read read,
                std::vector<std::string>& problems) {
  // An absent member is normal and gives an empty map without a problem being reported.
  auto it = j.find(member);
  if (it == j.end()) return;
  if (!it->is_object()) {
    problems.push_back(std::string("member \"") + member + "\" is not an object");
    return;
  }
  // The reader fills in `problem` exactly when it returns nothing, so one bad value costs only its
  // own key and the loop goes on.
  for (const auto& [k, v] : it->items()) {
    std::string problem;
    if (auto value = read(v, problem))
      out[k] = std::move(*value);
    else
      problems.push_back(std::string(member) + " \"" + Shown(k) + "\" " + problem);
  }
}

}  // namespace

// Returns nothing only for text that fails to parse within the depth limit or is not an object.
// Bad values inside an object go to `problems` instead, and the rest of the data is still
// returned.
std::optional<PrefsData> JsonFilePrefsStorage::FromJson(const std::string& text, std::string& error,
                                                        std::vector<std::string>* problems) {
  auto parsed = ParseBoundedJson(text, kMaxDepth, error);
  if (!parsed) return std::nullopt;
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  PrefsData data;
  std::vector<std::string> found;
  ReadMember(j, "int", data.ints, IntMember, found);
  ReadMember(j, "float", data.floats, FloatMember, found);
  ReadMember(j, "string", data.strings, StringMember, found);
  // Other members are held as compact JSON text, which ToJson parses again when it writes the
  // file.
  for (const auto& [k, v] : j.items())
    if (k != "int" && k != "float" && k != "string") data.unknown[k] = v.dump();
  if (problems) *problems = std::move(found);
  return data;
}

// Takes the first free name: ".corrupt", then ".corrupt1", ".corrupt2" and so on, so earlier
// copies survive. `failure` is written only on error, so the caller must pass it in empty. The
// name is returned even then, for use in the message.
std::string JsonFilePrefsStorage::SetAside(bool move, std::string& failure) const {
  std::error_code ec;
  std::string aside = path_ + ".corrupt";
  for (int i = 1; fs::exists(aside, ec); ++i) aside = path_ + ".corrupt" + std::to_string(i);
  if (move)
    fs::rename(path_, aside, ec);
  else
    fs::copy_file(path_, aside, ec);
  if (ec) failure = ec.message();
  return aside;
}

// A clean load or a missing file leaves the notice empty. In the other cases the notice says what
// happened, and data is returned only if the text parsed as an object.
std::optional<PrefsData> JsonFilePrefsStorage::Load() {
  loadNotice_.clear();
  std::string text, error;
  const ReadStatus status = ReadFileBounded(path_, kMaxFileBytes, text);
  if (status == ReadStatus::Missing) return std::nullopt;
  if (status == ReadStatus::NotRegular) {
    // Never moved or replaced: it is not a file of ours.
    loadNotice_ = "Preferences file " + path_ + " is not a regular file; started from defaults and nothing is stored";
    Debug::LogWarning(loadNotice_);
    return std::nullopt;
  }
  std::vector<std::string> problems;
  std::optional<PrefsData> data;
  if (status == ReadStatus::Ok)
    data = FromJson(text, error, &problems);
  else
    error = ReadStatusText(status, kMaxFileBytes);
  if (data && problems.empty()) return data;

  // Keep the original for a person to look at: a copy when some of it is used, or else the
  // file itself, so the next write starts afresh.
  std::string failure;
  // Without data the file is moved away; with partial data it is copied, and the original stays in
  // place until the next save replaces it.
  const std::string aside = SetAside(!data, failure);
  const std::string kept = failure.empty() ? "the original is kept as " + aside
                                           : "it could not be kept as " + aside + " (" + failure + ")";
  if (!data) {
    loadNotice_ = "Preferences file " + path_ + " is unusable (" + error + "); " + kept + " and started from defaults";
    Debug::LogWarning(loadNotice_);
    return std::nullopt;
  }
  for (const auto& p : problems) Debug::LogWarning("Preferences file " + path_ + ": " + p + "; its default is used");
  std::string list;
  // The notice names at most three problems, while the log above gets every one. Five problems
  // read as the first three followed by "; and 2 more".
  for (size_t i = 0; i < problems.size() && i < 3; ++i) list += (i ? "; " : "") + problems[i];
  if (problems.size() > 3) list += "; and " + std::to_string(problems.size() - 3) + " more";
  loadNotice_ = "Preferences file " + path_ + ": " + std::to_string(problems.size()) +
                (problems.size() == 1 ? " bad value uses its default (" : " bad values use their defaults (") + list +
                "); " + kept;
  return data;
}

std::string JsonFilePrefsStorage::CheckWritable(const std::string& path) {
  std::error_code ec;
  const fs::path target(path);
  // symlink_status looks at the link itself, so a dangling link counts as existing and is then
  // refused, since following it finds no regular file. A link to a regular file passes.
  const auto status = fs::symlink_status(target, ec);
  if (fs::exists(status)) {
    const auto followed = fs::status(target, ec);
    if (!fs::is_regular_file(followed)) return path + " exists and is not a regular file";
  }
  // A bare file name has an empty parent path, which stands for the current folder.
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::exists(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec) return "its folder " + parent.string() + " cannot be made (" + ec.message() + ")";
  }
  if (!fs::is_directory(parent, ec)) return parent.string() + " is not a folder";
  // The same temporary name as in Save, so the check exercises the very file a save must create. A
  // link there is refused, because opening it for writing would truncate whatever it points to.
  const std::string temp = path + ".tmp";
  if (fs::exists(fs::symlink_status(temp, ec)) && !fs::is_regular_file(fs::symlink_status(temp, ec)))
    return temp + " exists and is not a regular file";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return "nothing can be written in " + parent.string() + " (" + std::strerror(errno) + ")";
  std::fclose(f);
  fs::remove(temp, ec);
  return "";
}

// The real file is not touched until the complete text has been written and closed under the
// temporary name, so a failed write leaves the previous preferences intact.
bool JsonFilePrefsStorage::Save(const PrefsData& data) {
  // Warns only on the first failure in a row; `failing_` keeps later ones quiet until a save
  // succeeds and clears it.
  auto fail = [this](const std::string& why) {
    if (!failing_) Debug::LogWarning("Preferences could not be written to " + path_ + " (" + why + "); retrying");
    failing_ = true;
    return false;
  };
  std::error_code ec;
  const fs::path target(path_);
  if (fs::exists(fs::symlink_status(target, ec)) && !fs::is_regular_file(fs::status(target, ec)))
    return fail("it is not a regular file");
  // The result is not checked here: if the folder is still absent, opening the temporary file
  // fails and reports it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path_ + ".tmp";
  if (fs::exists(fs::symlink_status(temp, ec)) && !fs::is_regular_file(fs::symlink_status(temp, ec)))
    return fail(temp + " is not a regular file");
  {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return fail(std::string("cannot open ") + temp + ": " + std::strerror(errno));
    const std::string text = ToJson(data);
    // Buffered bytes may first meet a full disk at the flush or the close, so both results count
    // as well as fwrite's. The close runs even after a failed write, so the handle is released.
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
      fs::remove(temp, ec);
      return fail("cannot write " + temp);
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return fail("cannot replace it: " + ec.message());
  }
  if (failing_) Debug::Log("Preferences written to " + path_ + " again");
  failing_ = false;
  return true;
}

PlayerPrefsStore::PlayerPrefsStore(std::shared_ptr<PrefsStorage> storage) : storage_(std::move(storage)) {
  // A null storage is replaced by one in memory, so the other methods can use `storage_` without
  // checking it.
  if (!storage_) storage_ = std::make_shared<MemoryPrefsStorage>();
  // Loading does not set `dirty_`, so starting up does not by itself cause a write, even when bad
  // values were dropped.
  if (auto loaded = storage_->Load()) data_ = *loaded;
}

// Looks only among the ints: a key last set as a float or string gives `def`, with no conversion.
// The other getters work the same way.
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
// Leaves `dirty_` alone; the caller sets it.
void PlayerPrefsStore::Erase(const std::string& key) {
  data_.ints.erase(key);
  data_.floats.erase(key);
  data_.strings.erase(key);
}
// The limit counts bytes, not characters, and a key of exactly the limit is accepted. Setters ask
// this first, so a refused key changes nothing.
bool PlayerPrefsStore::Writable(const std::string& key) const {
  if (key.size() <= kPrefsMaxKeyBytes) return true;
  Debug::LogWarning("Preferences: a key of " + std::to_string(key.size()) + " bytes (\"" + Shown(key) +
                    "\") is longer than " + std::to_string(kPrefsMaxKeyBytes) + " bytes; not stored");
  return false;
}
// A key holds one type: setting it drops the others, and an existing entry is
// overwritten in place.
void PlayerPrefsStore::SetInt(const std::string& key, int value) {
  if (!Writable(key)) return;
  data_.floats.erase(key);
  data_.strings.erase(key);
  data_.ints[key] = value;
  // Set even when the value equals the old one, so that also leads to a write.
  dirty_ = true;
}
void PlayerPrefsStore::SetFloat(const std::string& key, float value) {
  if (!Writable(key)) return;
  data_.ints.erase(key);
  data_.strings.erase(key);
  data_.floats[key] = value;
  dirty_ = true;
}
void PlayerPrefsStore::SetString(const std::string& key, const std::string& value) {
  if (!Writable(key)) return;
  data_.ints.erase(key);
  data_.floats.erase(key);
  std::string& stored = data_.strings[key] = value;
  // `stored[cut]` is the first byte dropped. While it is a UTF-8 continuation byte the cut moves
  // back, so a character is dropped whole. With a three-byte character starting at byte 4095, byte
  // 4096 is a continuation, so the cut becomes 4095.
  if (stored.size() > kPrefsMaxStringBytes) {
    // Cut at a character boundary.
    size_t cut = kPrefsMaxStringBytes;
    while (cut > 0 && (static_cast<unsigned char>(stored[cut]) & 0xC0) == 0x80) --cut;
    stored.resize(cut);
    Debug::LogWarning("Preferences: the value of \"" + Shown(key) + "\" is longer than " +
                      std::to_string(kPrefsMaxStringBytes) + " bytes; cut to " + std::to_string(cut));
  }
  dirty_ = true;
}
bool PlayerPrefsStore::HasKey(const std::string& key) const {
  return data_.ints.count(key) || data_.floats.count(key) || data_.strings.count(key);
}
void PlayerPrefsStore::DeleteKey(const std::string& key) {
  // Deleting an absent key does not mark the store dirty, which spares a needless write.
  if (!HasKey(key)) return;
  Erase(key);
  dirty_ = true;
}
void PlayerPrefsStore::DeleteAll() {
  // This clears the unknown members as well, so the next save writes just the three empty typed
  // objects.
  data_ = {};
  dirty_ = true;
}
void PlayerPrefsStore::Save() {
  if (!dirty_) return;
  // After a failed write the store stays dirty, so the next call tries again with the data as it
  // is then.
  if (storage_->Save(data_)) dirty_ = false;
}

namespace {
// Looked up on every call and not cached, so the calls below follow whichever engine is current.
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
