/*
 * Game log lines go through Emit to the current engine's log, or to standard error when no engine
 * is current. On both paths the process listener hears the entry, after the log's own sink where
 * one is set.
 */
#include "platform/engine/log/debug_log.h"

#include <cstdio>

#include "platform/engine/core/engine.h"

namespace engine {

namespace {
// Built on first use, so code running during another file's static initialization can already set
// a listener.
DebugLog::Sink& ProcessListener() {
  static DebugLog::Sink listener;
  return listener;
}
}  // namespace

void DebugLog::SetProcessListener(Sink listener) { ProcessListener() = std::move(listener); }

void DebugLog::Notify(const LogEntry& entry) {
  if (ProcessListener()) ProcessListener()(entry);
}

void DebugLog::Write(LogLevel level, const std::string& message, double time) {
  // At 20000 entries the oldest 10000 go in one erase, so the shift is paid once per 10000 writes.
  // References into entries() do not survive it.
  if (entries_.size() >= kKeep) entries_.erase(entries_.begin(), entries_.begin() + kKeep / 2);
  entries_.push_back({level, message, time});
  const LogEntry entry = entries_.back();  // a sink may write more
  if (sink_) sink_(entry);
  Notify(entry);
}

bool DebugLog::Contains(LogLevel level, const std::string& text) const {
  for (const auto& e : entries_)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

size_t DebugLog::Count(LogLevel level) const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.level == level;
  return n;
}

namespace {
void Emit(LogLevel level, const std::string& message) {
  if (Engine::HasCurrent()) {
    auto& engine = Engine::Current();
    engine.log().Write(level, message, engine.unscaledTime());
    return;
  }
  // Indexed by the value of LogLevel, so the order must match the enum's.
  static const char* names[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], message.c_str());
  DebugLog::Notify({level, message, 0.0});
}
}  // namespace

void Debug::Log(const std::string& message) { Emit(LogLevel::Info, message); }
void Debug::LogWarning(const std::string& message) { Emit(LogLevel::Warning, message); }
void Debug::LogError(const std::string& message) { Emit(LogLevel::Error, message); }

}  // namespace engine
