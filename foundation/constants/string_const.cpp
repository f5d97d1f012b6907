/*
 * Builds keys and event names by copying the prefix into a new string and appending to it.
 */
#include "foundation/constants/string_const.h"

std::string StringConst::Suffixed(std::string_view name, int number) {
  std::string out(name);
  out += std::to_string(number);
  return out;
}

std::string StringConst::Suffixed(std::string_view name, std::string_view text) {
  std::string out(name);
  out += text;
  return out;
}

std::string StringConst::Suffixed(std::string_view name, int first, int second) {
  std::string out(name);
  out += std::to_string(first);
  // Keeps number pairs distinct: (1, 23) ends in "1_23" and (12, 3) in "12_3".
  out += '_';
  out += std::to_string(second);
  return out;
}
