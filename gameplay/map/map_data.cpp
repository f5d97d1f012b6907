/*
 * Turns level strings into lists of block IDs and maps a level number onto one of them.
 * ParseMapData hands each string to ParseLevel, which reports bad entries through Report and
 * carries on, so a broken string affects only its own level. LevelKey wraps level numbers over the
 * same keys, which start at 1.
 */
#include "gameplay/map/map_data.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "platform/engine/log/debug_log.h"

namespace {

void Report(std::vector<std::string>* errors, const std::string& message) {
  engine::Debug::LogError(message);
  if (errors) errors->push_back(message);
}

// An entry as a message quotes it: at most a few dozen characters.
std::string Shown(const std::string& piece) { return piece.size() <= 24 ? piece : piece.substr(0, 24) + "..."; }

std::vector<int> ParseLevel(const std::string& text, int key, std::vector<std::string>* errors) {
  std::vector<int> ids;
  const std::string where = "Level " + std::to_string(key);
  if (text.empty()) {
    Report(errors, where + " has no block IDs");
    return ids;
  }
  // Counted before anything is parsed, so a huge string costs one pass and one message.
  const size_t entries = static_cast<size_t>(std::count(text.begin(), text.end(), ' ')) + 1;
  if (entries > kMaxBlocksPerLevel) {
    Report(errors, where + " has " + std::to_string(entries) + " entries, more than the " +
                       std::to_string(kMaxBlocksPerLevel) + " a level may hold; refused");
    return ids;
  }
  size_t start = 0;
  int position = 1;
  while (true) {
    const size_t space = text.find(' ', start);
    const std::string piece = text.substr(start, space == std::string::npos ? std::string::npos : space - start);
    const std::string at = where + ", entry " + std::to_string(position) + ": ";
    if (piece.empty()) {
      Report(errors, at + "empty entry (a doubled, leading or trailing space); skipped");

    } else {
      std::int32_t value = 0;
      const char* first = piece.data();
      const char* last = piece.data() + piece.size();
      const auto [end, ec] = std::from_chars(first, last, value);
      // from_chars takes a leading minus but no plus, and stops at the first character it can't
      // use: "8x" yields 8 with end short of last, so both ec and end are checked.
      if (ec == std::errc::result_out_of_range)
        Report(errors, at + "\"" + Shown(piece) + "\" is out of range; skipped");
      else if (ec != std::errc() || end != last)
        Report(errors, at + "\"" + Shown(piece) + "\" is not a block ID; skipped");
      else
        ids.push_back(value);
    }
    if (space == std::string::npos) break;
    // After a trailing space start equals the text's length, which find and substr accept; the
    // empty piece is reported and the loop ends.
    start = space + 1;
    ++position;
  }
  return ids;
}

}  // namespace

MapData ParseMapData(const std::vector<std::string>& strings, std::vector<std::string>* errors) {
  MapData data;
  if (strings.size() > kMaxLevelStrings)
    Report(errors, "There are " + std::to_string(strings.size()) + " level strings; the first " +
                       std::to_string(kMaxLevelStrings) + " are read");
  for (size_t k = 0; k < strings.size() && k < kMaxLevelStrings; ++k) {
    const int key = static_cast<int>(k) + 1;
    // A refused or empty string still gets its key, with an empty list, so the keys run from 1
    // without gaps.
    data[key] = ParseLevel(strings[k], key, errors);
  }
  return data;
}

int LevelKey(int level, int stringCount) {
  if (stringCount <= 0) return 0;
  if (level <= 0) level = 1;
  // With 3 strings, level 3 gives 2 % 3 + 1 = 3 and level 4 gives 3 % 3 + 1 = 1.
  return (level - 1) % stringCount + 1;
}
