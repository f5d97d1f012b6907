#pragma once
// Arithmetic over stored numbers, which a hand-edited file can put anywhere in int's range:
// done in a wider type and clamped back, so it never overflows.
#include <algorithm>
#include <climits>
#include <cstdint>

namespace saturating {

constexpr int Clamp(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}
constexpr int Add(int a, int b) { return Clamp(static_cast<int64_t>(a) + b); }
constexpr int Sub(int a, int b) { return Clamp(static_cast<int64_t>(a) - b); }
constexpr int Mul(int a, int b) { return Clamp(static_cast<int64_t>(a) * b); }

}  // namespace saturating
