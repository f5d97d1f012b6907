#pragma once
// The seeded random source. Its own conversions over a standard generator, so one
// seed gives the same run with every standard library.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { InitState(seed); }
  void InitState(uint64_t seed) { generator_.seed(static_cast<std::mt19937_64::result_type>(seed)); }

  // [min, max): the lower bound when the range is empty.
  int Range(int min, int max);
  // [min, max], both ends included.
  float Range(float min, float max);
  // [0, 1].
  float value();
  uint64_t NextU64() { return generator_(); }

  // What game code calls: the current engine's source.
  static Random& Shared();

 private:
  std::mt19937_64 generator_;
};

}  // namespace engine
