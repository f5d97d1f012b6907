#pragma once
// Text form of a stored local date and time, "yyyy-MM-dd HH:mm"
// (StringConst::DATE_TIME_STRING_FORMAT). Always Gregorian digits with '-' and ':',
// whatever the device's locale.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Seconds are dropped. Years outside 1..9999 are clamped into that range.
std::string FormatDateTime(std::chrono::local_seconds time);

// Exactly "yyyy-MM-dd HH:mm" with a real calendar date, hours 00-23 and minutes 00-59;
// anything else yields nullopt.
std::optional<std::chrono::local_seconds> ParseDateTime(std::string_view text);
