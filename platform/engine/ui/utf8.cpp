/*
 * Counts, cuts and lists the characters of UTF-8 text. The functions step through it by CharBytes,
 * which gives at least 1 even for malformed bytes, so their loops end and no byte is lost.
 */
#include "platform/engine/ui/utf8.h"

namespace engine::utf8 {
namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the character starting at i.
size_t CharBytes(const std::string& text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t want = 1;
  if ((lead & 0xE0) == 0xC0)
    want = 2;
  else if ((lead & 0xF0) == 0xE0)
    want = 3;
  else if ((lead & 0xF8) == 0xF0)
    want = 4;
  // Stops early when continuation bytes run out: E4 followed by "a" is a character of 1 byte,
  // although E4 announces 3.
  size_t n = 1;
  while (n < want && i + n < text.size() && IsContinuation(static_cast<unsigned char>(text[i + n]))) ++n;
  return n;
}
}  // namespace

size_t Length(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += CharBytes(text, i)) ++count;
  return count;
}

std::string Prefix(const std::string& text, size_t count) {
  size_t i = 0;
  // A count beyond the end gives the whole text.
  for (size_t n = 0; n < count && i < text.size(); ++n) i += CharBytes(text, i);
  return text.substr(0, i);
}

std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = CharBytes(text, i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string DropLast(const std::string& text) {
  const size_t n = Length(text);
  return n == 0 ? std::string() : Prefix(text, n - 1);
}

}  // namespace engine::utf8
