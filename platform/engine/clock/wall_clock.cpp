/*
 * Formats a moment by shifting the Unix seconds by the offset and splitting the result as UTC, so
 * the machine's time zone plays no part.
 */
#include "platform/engine/clock/wall_clock.h"

#include <cstdio>
#include <ctime>

namespace engine {

std::string WallClock::Format(int64_t unixSeconds, int offsetSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds + offsetSeconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min);
  return buffer;
}

}  // namespace engine
