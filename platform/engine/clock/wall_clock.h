#pragma once
// The wall clock (date and time of day), which tests set and move. It advances with
// real frame time, so a headless run sees days pass only when told to.
#include <cstdint>
#include <string>

namespace engine {

class WallClock {
 public:
  explicit WallClock(int64_t unixSeconds = 0) : seconds_(static_cast<double>(unixSeconds)) {}
  int64_t NowUnix() const { return static_cast<int64_t>(seconds_); }
  double NowSeconds() const { return seconds_; }
  void Set(int64_t unixSeconds) { seconds_ = static_cast<double>(unixSeconds); }
  void Advance(double seconds) { seconds_ += seconds; }
  // Local time is UTC here; the offset can be set for tests of day boundaries.
  int utcOffsetSeconds() const { return offset_; }
  void SetUtcOffset(int seconds) { offset_ = seconds; }
  // "yyyy-MM-dd HH:mm" style formatting of a moment in local time.
  static std::string Format(int64_t unixSeconds, int offsetSeconds);
  std::string FormatNow() const { return Format(NowUnix(), offset_); }

 private:
  double seconds_;
  int offset_ = 0;
};

}  // namespace engine
