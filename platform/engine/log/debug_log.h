#pragma once
// The debug log: info, warning and error lines, kept for tests and echoed to a sink.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
  double time;  // unscaled seconds since start
};

class DebugLog {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  void Write(LogLevel level, const std::string& message, double time);
  const std::vector<LogEntry>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }
  // True when some entry of this level contains the text.
  bool Contains(LogLevel level, const std::string& text) const;
  size_t Count(LogLevel level) const;
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  // Hears every entry of every engine's log in the process, and the lines written without
  // an engine: the tests' watch for unexpected errors. None by default.
  static void SetProcessListener(Sink listener);
  static void Notify(const LogEntry& entry);

 private:
  static constexpr size_t kKeep = 20000;
  std::vector<LogEntry> entries_;
  Sink sink_;
};

// What game code calls. Without a current engine the line goes to standard error.
struct Debug {
  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogError(const std::string& message);
};

}  // namespace engine
