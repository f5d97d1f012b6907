/*
 * Reads files and parses JSON within limits given by the caller. ReadFileBounded checks type and
 * size before opening and counts the bytes again after reading; ParseBoundedJson scans the raw
 * text for nesting before the parser builds anything. Failed checks come back as a status or an
 * error text, not as exceptions.
 */
#include "platform/engine/content/bounded_json.h"

#include <filesystem>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

ReadStatus ReadFileBounded(const std::string& path, size_t maxBytes, std::string& out) {
  out.clear();
  std::error_code ec;
  const auto status = fs::status(path, ec);
  // Tested before ec, because a path that does not exist may set ec as well and would then be
  // reported as unreadable.
  if (status.type() == fs::file_type::not_found) return ReadStatus::Missing;
  if (ec) return ReadStatus::Unreadable;
  if (!fs::is_regular_file(status)) return ReadStatus::NotRegular;
  const auto size = fs::file_size(path, ec);
  if (ec) return ReadStatus::Unreadable;
  if (size > maxBytes) return ReadStatus::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return ReadStatus::Unreadable;
  // The file may grow between the size check and the read: read one byte past the limit at most.
  out.resize(maxBytes + 1);
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  // A file shorter than the buffer sets the end and fail bits, which is the normal case here, so
  // only bad() counts as an error.
  if (in.bad()) return ReadStatus::Unreadable;
  out.resize(static_cast<size_t>(in.gcount()));
  // With a limit of 100 the buffer holds 101 bytes; getting all 101 shows the file is over the
  // limit.
  if (out.size() > maxBytes) return ReadStatus::TooLarge;
  return ReadStatus::Ok;
}

std::string ReadStatusText(ReadStatus status, size_t maxBytes) {
  switch (status) {
    case ReadStatus::Ok: return "was read";
    case ReadStatus::Missing: return "is missing";
    case ReadStatus::NotRegular: return "is not a regular file";
    case ReadStatus::TooLarge: return "is larger than " + std::to_string(maxBytes) + " bytes";
    case ReadStatus::Unreadable: break;
  }
  return "could not be read";
}

namespace {
// The deepest nesting of arrays and objects, counted outside strings; stops past `limit`.
int NestingDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      // An escaped character is passed over before it is looked at, so an escaped quote does not
      // end the string, while the quote after an escaped backslash does.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > deepest) deepest = depth;
      // The result is then limit + 1, enough for the caller's comparison, and the rest of the text
      // is not scanned.
      if (deepest > limit) return deepest;
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}
}  // namespace

std::optional<nlohmann::json> ParseBoundedJson(const std::string& text, int maxDepth, std::string& error) {
  if (NestingDepth(text, maxDepth) > maxDepth) {
    error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  // The last argument turns exceptions off: bad text gives a discarded value instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  return j;
}

}  // namespace engine
