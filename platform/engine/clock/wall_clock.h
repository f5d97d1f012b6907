#pragma once
// The wall clock (date and time of day), which tests set and move. It advances with
// real frame time, so a headless run sees days pass only when told to.
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

class WallClock {
 public:
  explicit WallClock(int64_t unixSeconds = 0) : whole_(unixSeconds) {}
  int64_t NowUnix() const { return whole_; }
  double NowSeconds() const { return static_cast<double>(whole_) + fraction_; }
  void Set(int64_t unixSeconds) {
    whole_ = unixSeconds;
    fraction_ = 0;
  }
  // Whole seconds are kept apart from the fraction, so sixty steps of 1/60 s make
  // exactly one second however the steps round.
  void Advance(double seconds) {
    if (!std::isfinite(seconds)) return;
    fraction_ += seconds;
    const double carry = std::floor(fraction_ + 1e-6);
    whole_ += static_cast<int64_t>(carry);
    fraction_ -= carry;
  }
  // Local time is UTC here; the offset can be set for tests of day boundaries.
  int utcOffsetSeconds() const { return offset_; }
  void SetUtcOffset(int seconds) { offset_ = seconds; }
  // "yyyy-MM-dd HH:mm" style formatting of a moment in local time.
  static std::string Format(int64_t unixSeconds, int offsetSeconds);
  std::string FormatNow() const { return Format(NowUnix(), offset_); }

 private:
  int64_t whole_;
  double fraction_ = 0;
  int offset_ = 0;
};

}  // namespace engine
