#pragma once
// The log watch: a test fails when an error reaches the debug log (of any engine, or
// written without one) that the test did not say it expects. Errors are checked when the
// test ends, so a test may name what it expects before or after the error comes.
//
//   ExpectLogError("blocks/test.json");  // every error containing the text, this test
//   EXPECT_TRUE(ErrorLogged(engine.log(), "no \"id\""));  // expects it, then checks it came
#include <string>

#include "platform/engine/log/debug_log.h"

namespace test_support {

// Errors containing `text` are expected for the rest of the running test ("" expects any).
void ExpectLogError(const std::string& text);

// Expects errors containing `text`, then tells whether the log holds one.
inline bool ErrorLogged(const engine::DebugLog& log, const std::string& text) {
  ExpectLogError(text);
  return log.Contains(engine::LogLevel::Error, text);
}

// The errors logged so far in the running test, expected or not.
int LoggedErrorCount();

// The entries of any level that contain `text`: how many, and whether there is one.
inline int LogMentionCount(const engine::DebugLog& log, const std::string& text) {
  int n = 0;
  for (const auto& e : log.entries()) n += e.message.find(text) != std::string::npos ? 1 : 0;
  return n;
}
inline bool LogMentions(const engine::DebugLog& log, const std::string& text) {
  for (const auto& e : log.entries())
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace test_support

using test_support::ErrorLogged;
using test_support::ExpectLogError;
using test_support::LogMentionCount;
using test_support::LogMentions;
