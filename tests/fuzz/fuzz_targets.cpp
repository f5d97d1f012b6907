/*
 * Each target turns raw fuzz bytes into the form one reader takes, runs that reader and returns an
 * empty string, or a sentence naming the rule that broke. The two JSON targets accept a refusal as
 * long as it comes with a reason, and check only input that was read. Preferences go through a
 * write and a second read, while level strings and blocks are measured against the limits their
 * readers must keep. The targets keep no state of their own between calls, and FuzzTargets lists
 * them with a corpus name and an input cap.
 */
#include "tests/fuzz/fuzz_targets.h"

#include <algorithm>

#include "gameplay/map/block_reader.h"
#include "gameplay/map/map_data.h"
#include "platform/engine/content/bounded_json.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/prefs/player_prefs.h"

namespace fuzz {

std::string PrefsReader(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::vector<std::string> problems;
  // Bad values in the fuzzed text land in `problems` and are no failure; only the reread of the
  // game's own output must have none.
  auto read = engine::JsonFilePrefsStorage::FromJson(text, error, &problems);
  if (!read) return error.empty() ? "refused without a reason" : "";
  if (!error.empty()) return "read, yet with the reason \"" + error + "\"";
  // What the game writes back reads again whole, with every value and unknown member.
  const std::string written = engine::JsonFilePrefsStorage::ToJson(*read);
  std::vector<std::string> again;
  // `error` can be reused because the check above left it empty.
  auto back = engine::JsonFilePrefsStorage::FromJson(written, error, &again);
  if (!back) return "its own file does not read back: " + error;
  if (!again.empty()) return "its own file has a bad value: " + again.front();
  if (back->ints != read->ints) return "ints changed in the round trip";
  if (back->floats != read->floats) return "floats changed in the round trip";
  if (back->strings.size() != read->strings.size()) return "strings were lost in the round trip";
  if (back->unknown.size() != read->unknown.size()) return "unknown members were lost in the round trip";
  return "";
}

std::string LevelStrings(const uint8_t* data, size_t size) {
  std::vector<std::string> strings;
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      strings.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  // The last line has no newline to end it, so it is added here. Empty input gives one empty
  // string, and "a\n" gives "a" and "".
  strings.push_back(line);
  std::vector<std::string> errors;
  const MapData parsed = ParseMapData(strings, &errors);
  if (parsed.size() != std::min(strings.size(), kMaxLevelStrings)) return "a level string was lost";
  size_t entries = 0;
  // Entries are counted by the spaces between them: "1 2 3" has two spaces and so three entries,
  // and an empty string counts as one.
  for (const auto& s : strings) entries += static_cast<size_t>(std::count(s.begin(), s.end(), ' ')) + 1;
  if (errors.size() > entries + 1) return "more errors than entries";
  for (const auto& [key, ids] : parsed)
    if (ids.size() > kMaxBlocksPerLevel) return "level " + std::to_string(key) + " holds too many blocks";
  // Any stored level, with the first bytes as the level, plays one of the strings.
  int level = 0;
  // Bytes are taken high one first: 00 00 01 02 gives 258. Shifting as unsigned avoids overflow in
  // a signed shift, and a first byte of 80 or more in a full-width value makes the level negative,
  // which the lookup must handle too.
  for (size_t i = 0; i < size && i < sizeof level; ++i) level = static_cast<int>(static_cast<unsigned>(level) << 8 | data[i]);
  const int key = LevelKey(level, static_cast<int>(parsed.size()));
  if (key < 1 || key > static_cast<int>(parsed.size())) return "level " + std::to_string(level) + " has no string";
  return "";
}

namespace {

// Parts below `part`, itself included, and how deep they go.
void CountParts(const PartDesc& part, int depth, size_t& parts, int& deepest) {
  // The root counts as a part at depth 0, so a root with one child and one grandchild gives 3
  // parts and a deepest of 2.
  ++parts;
  deepest = std::max(deepest, depth);
  for (const auto& child : part.children) CountParts(child, depth + 1, parts, deepest);
}

}  // namespace

std::string BlockReader(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto j = engine::ParseBoundedJson(text, engine::kMaxContentDepth, error);
  if (!j) return error.empty() ? "refused without a reason" : "";
  std::vector<std::string> errors;
  const BlockLimits limits;
  const auto block = ReadBlockDesc(*j, "fuzz.json", &errors, limits);
  if (!block) return errors.empty() ? "a block was left out without a word" : "";
  size_t parts = 0;
  int deepest = 0;
  CountParts(block->root, 0, parts, deepest);
  if (parts > limits.parts) return std::to_string(parts) + " parts passed the limit";
  if (deepest > limits.depth) return "parts " + std::to_string(deepest) + " deep passed the limit";
  // The ranges are negated as a whole so that NaN, which fails both comparisons, is reported;
  // testing for below zero or above the extent would let it through.
  if (!(block->width >= 0.f && block->width <= limits.extent) || !(block->height >= 0.f && block->height <= limits.extent))
    return "a block size outside the limits passed";
  return "";
}

const std::vector<TargetInfo>& FuzzTargets() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<TargetInfo> targets = {
      {"prefs", PrefsReader, 16 << 10},
      {"level_strings", LevelStrings, 8 << 10},
      {"blocks", BlockReader, 64 << 10},
  };
  return targets;
}

}  // namespace fuzz
