/*
 * Converts a local time to fixed-width 16-character text and back. Formatting splits the time into
 * a calendar date and a clock time; parsing checks length and separators, then the digit fields,
 * then the calendar, and any failure gives nullopt. For years 1 to 9999, formatted text parses
 * back to the same minute.
 */
#include "foundation/prefs/date_time_text.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace std::chrono;

// Reads `count` decimal digits starting at `pos`; -1 when any is not a digit.
int ReadDigits(std::string_view text, std::size_t pos, std::size_t count) {
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string FormatDateTime(local_seconds time) {
  // Floor, not truncation, keeps times before 1970 right: one second before the epoch gives
  // 1969-12-31 23:59.
  const auto day = floor<days>(time);
  year_month_day date{day};
  const hh_mm_ss clock{floor<minutes>(time - day)};
  const int y = std::clamp(static_cast<int>(date.year()), 1, 9999);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d", y,
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
  return buffer;
}

std::optional<local_seconds> ParseDateTime(std::string_view text) {
  // The length test must come first: the indexing here and in ReadDigits has no bounds check.
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') {
    return std::nullopt;
  }
  const int y = ReadDigits(text, 0, 4);
  const int mo = ReadDigits(text, 5, 2);
  const int d = ReadDigits(text, 8, 2);
  const int h = ReadDigits(text, 11, 2);
  const int mi = ReadDigits(text, 14, 2);
  if (y < 1 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59) return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Catches what the ranges above let through, such as month 13 or 2023-02-29.
  if (!date.ok()) return std::nullopt;
  return local_days{date} + hours{h} + minutes{mi};
}
