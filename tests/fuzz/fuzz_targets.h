#pragma once
// Fuzz targets: each takes any bytes, feeds them to one reader of outside input and checks
// what must hold whatever the input (a crash, a leak or undefined behaviour is caught by
// the sanitizers). `fuzz_test.cpp` drives them with a seeded mutation loop over the corpus
// in tests/fuzz/corpus/<name>/.
//
// A new target is one function here and one row of FuzzTargets(); its seed files go in a
// folder of the corpus named like the row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Gives an empty string when the input was handled as it must be, or else what broke.
using Target = std::string (*)(const uint8_t* data, size_t size);

struct TargetInfo {
  const char* name;  // also the corpus folder
  Target run;
  size_t maxInput;  // longer mutations are cut to this
};

// The preferences file reader and the writer's round trip.
std::string PrefsReader(const uint8_t* data, size_t size);
// The level strings, one per line, and the level-to-string lookup.
std::string LevelStrings(const uint8_t* data, size_t size);
// A block template's data file, read into its description.
std::string BlockReader(const uint8_t* data, size_t size);

const std::vector<TargetInfo>& FuzzTargets();

}  // namespace fuzz
