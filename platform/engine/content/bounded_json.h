#pragma once
// Reading outside files with bounds: a size limit on the file and a nesting limit on its
// JSON, checked before anything is built, so a hostile file costs at most its limit.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable };

// Reads a regular file of at most `maxBytes` into `out`. The file is never read past the
// limit; a directory, a device or a pipe is refused without being opened.
ReadStatus ReadFileBounded(const std::string& path, size_t maxBytes, std::string& out);
// "is missing", "is not a regular file", "is larger than N bytes", "could not be read".
std::string ReadStatusText(ReadStatus status, size_t maxBytes);

// Parses JSON nested at most `maxDepth` arrays and objects deep; nothing, with the reason
// in `error`, for text that is not JSON, nests deeper or holds a number no double holds.
std::optional<nlohmann::json> ParseBoundedJson(const std::string& text, int maxDepth, std::string& error);

}  // namespace engine
