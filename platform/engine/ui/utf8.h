#pragma once
// Character counts of UTF-8 text (a stray byte counts as one character).
#include <cstddef>
#include <string>
#include <vector>

namespace engine::utf8 {

size_t Length(const std::string& text);
// The first `count` characters, never splitting one.
std::string Prefix(const std::string& text, size_t count);
// Each character on its own.
std::vector<std::string> Characters(const std::string& text);
// The text without its last character.
std::string DropLast(const std::string& text);

}  // namespace engine::utf8
