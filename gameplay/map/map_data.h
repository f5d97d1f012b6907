#pragma once
// The level strings: one string of block IDs per level, "0 8 0", parsed into lists.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

using MapData = std::map<int, std::vector<int>>;

// Far above what the game ships (a dozen blocks, a few hundred levels).
inline constexpr size_t kMaxBlocksPerLevel = 256;
inline constexpr size_t kMaxLevelStrings = 10000;

// String k gets the key k + 1. Each string is signed decimal integers separated by single
// spaces. An entry that breaks the format is dropped with an error naming the level and
// the entry's position (from 1); the rest of the string is kept. A string of more than
// kMaxBlocksPerLevel entries is refused whole (its level builds the plain track), and
// strings past kMaxLevelStrings are not read. Errors go to the log and, when given, to
// `errors`.
MapData ParseMapData(const std::vector<std::string>& strings, std::vector<std::string>* errors = nullptr);

// The key of the string a level plays: level 1 the first, level N the last, N + 1 the
// first again. Levels of 0 or below play the first string; with no strings, 0.
int LevelKey(int level, int stringCount);
