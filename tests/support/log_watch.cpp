/*
 * Hooks into gtest before main runs and gathers the debug log's error messages while a test is
 * running. The start event empties both lists and attaches the log listener, ExpectLogError adds
 * texts during the test, and the end event compares the two lists and reports what is left as a
 * test failure.
 */
#include "tests/support/log_watch.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/log/debug_log.h"

namespace test_support {
namespace {

class LogWatch : public ::testing::EmptyTestEventListener {
 public:
  static LogWatch& Get() {
    static LogWatch* watch = new LogWatch;  // owned by the listener list once appended
    return *watch;
  }

  void Expect(const std::string& text) { expected_.push_back(text); }
  int count() const { return static_cast<int>(errors_.size()); }

  void OnTestStart(const ::testing::TestInfo&) override {
    errors_.clear();
    expected_.clear();
    engine::DebugLog::SetProcessListener([this](const engine::LogEntry& e) {
      if (e.level == engine::LogLevel::Error) errors_.push_back(e.message);
    });
  }

  // End events reach the listeners last-added first, so this runs while the test is still
  // the current one and before its result is printed.
  void OnTestEnd(const ::testing::TestInfo&) override {
    engine::DebugLog::SetProcessListener(nullptr);
    std::string unexpected;
    int count = 0;
    for (const auto& e : errors_) {
      bool ok = false;
      // A plain substring match: one expected text can cover many errors, and the empty text
      // matches every message.
      for (const auto& x : expected_) ok = ok || e.find(x) != std::string::npos;
      if (ok) continue;
      // Every unexpected error is counted but only five are spelled out: eight give five lines and
      // "... and 3 more".
      if (++count <= 5) unexpected += "\n  " + e;
    }
    if (count > 5) unexpected += "\n  ... and " + std::to_string(count - 5) + " more";
    if (count > 0) ADD_FAILURE() << count << " unexpected error(s) in the debug log:" << unexpected;
    errors_.clear();
    expected_.clear();
  }

 private:
  std::vector<std::string> errors_;
  std::vector<std::string> expected_;
};

// Only the initialiser's side effect matters; nothing reads the value.
[[maybe_unused]] const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(&LogWatch::Get());
  return true;
}();

}  // namespace

void ExpectLogError(const std::string& text) { LogWatch::Get().Expect(text); }

int LoggedErrorCount() { return LogWatch::Get().count(); }

}  // namespace test_support
