/*
 * Checks how settings are looked up by dotted path in a JSON document, and what happens when a
 * value or the whole file is unusable. One fixture builds Settings directly from parsed text, the
 * other writes real files below a temporary content root and goes through Settings::Load. In both,
 * a bad lookup returns the caller's default, and the engine's log is the evidence that the problem
 * was reported.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "foundation/settings/settings.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LogLevel;
using foundation::Settings;

// The values are picked to fail certain readers: 2.5 is a number but not a whole one, and
// "Sandbox" differs in case from the choice offered for it.
const char* kDoc = R"({
  "ads": { "key": "abc", "retries": 3, "ratio": 0.5, "enabled": true, "mode": "Sandbox" },
  "count": 2.5
})";

class SettingsTest : public ::testing::Test {
 protected:
  // The second argument is the name that warnings quote; no file is read here.
  Settings settings_{nlohmann::json::parse(kDoc), "settings/test.json"};
  engine::Engine engine_;
};

TEST_F(SettingsTest, ReadsValuesByDottedPathWithoutMessages) {
  EXPECT_EQ(settings_.GetString("ads.key", "x"), "abc");
  EXPECT_EQ(settings_.GetInt("ads.retries", 0), 3);
  EXPECT_DOUBLE_EQ(settings_.GetNumber("ads.ratio", 0), 0.5);
  EXPECT_TRUE(settings_.GetBool("ads.enabled", false));
  // Choices match without regard to case, and the spelling from the list is returned: "Sandbox" in
  // the document gives "sandbox".
  EXPECT_EQ(settings_.GetChoice("ads.mode", {"production", "sandbox"}, "production"), "sandbox");
  EXPECT_EQ(engine_.log().Count(LogLevel::Warning), 0u);
}

TEST_F(SettingsTest, MissingOrMistypedValuesWarnAndGiveTheDefault) {
  struct Case {
    const char* path;
    const char* problem;
  };
  // Stepping into a text value, an empty path and an empty step between two dots all count as
  // missing. "Should be text" is for values that exist with another type.
  const Case cases[] = {
      {"ads.missing", "is missing"},          {"ads", "should be text"},
      {"ads.key.deeper", "is missing"},       {"", "is missing"},
      {"ads..key", "is missing"},             {"ads.retries", "should be text"},
  };
  for (const auto& c : cases) {
    // Clearing first means that a warning found below comes from this case and not from an earlier
    // one.
    engine_.log().Clear();
    EXPECT_EQ(settings_.GetString(c.path, "fallback"), "fallback") << c.path;
    EXPECT_TRUE(engine_.log().Contains(LogLevel::Warning, std::string("Setting ") + c.path + " in settings/test.json " +
                                                              c.problem + "; using the default"))
        << c.path;
  }

  engine_.log().Clear();
  EXPECT_EQ(settings_.GetInt("count", 7), 7);  // not whole
  EXPECT_EQ(settings_.GetInt("ads.key", 7), 7);
  EXPECT_DOUBLE_EQ(settings_.GetNumber("ads.enabled", 1.5), 1.5);
  EXPECT_FALSE(settings_.GetBool("ads.retries", false));
  EXPECT_EQ(settings_.GetChoice("ads.key", {"one", "two"}, "one"), "one");
  // One warning for each of the five failed reads above.
  EXPECT_EQ(engine_.log().Count(LogLevel::Warning), 5u);
  EXPECT_TRUE(engine_.log().Contains(LogLevel::Warning, "ads.key in settings/test.json should be one of one, two"));
}

TEST_F(SettingsTest, MessagesNeverQuoteTheValue) {
  // "abc" is wrong here first by type, then as a choice, so both kinds of message are checked for
  // leaking it.
  settings_.GetInt("ads.key", 0);
  settings_.GetChoice("ads.key", {"one"}, "one");
  for (const auto& entry : engine_.log().entries()) EXPECT_EQ(entry.message.find("abc"), std::string::npos);
}

// Files under a content root of the test's own.
class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() {
    if (const char* old = std::getenv("FROSTROLL_CONTENT")) saved_ = old;
    // The process id keeps test processes running at the same time out of each other's files.
    root_ = std::filesystem::temp_directory_path() / ("settings_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "settings");
    ::setenv("FROSTROLL_CONTENT", root_.c_str(), 1);
  }
  // Puts the variable back as it was, unset if it was unset, so later tests in this process see
  // their usual content root.
  ~SettingsFileTest() override {
    if (saved_)
      ::setenv("FROSTROLL_CONTENT", saved_->c_str(), 1);
    else
      ::unsetenv("FROSTROLL_CONTENT");
    std::filesystem::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a test
  // calls Load.
  void Write(const std::string& text) { std::ofstream(root_ / "settings" / "s.json") << text; }

  std::filesystem::path root_;
  std::optional<std::string> saved_;
  engine::Engine engine_;
};

TEST_F(SettingsFileTest, ReadsAFileUnderTheContentRoot) {
  Write(R"({"a": {"b": "c"}})");
  EXPECT_EQ(Settings::Load("settings/s.json").GetString("a.b", ""), "c");
  EXPECT_EQ(engine_.log().Count(LogLevel::Error), 0u);
}

TEST_F(SettingsFileTest, UnusableFilesGiveDefaultsWithAClearError) {
  struct Case {
    const char* text;  // none: no file at all
    const char* error;
  };
  const Case cases[] = {
      {nullptr, "is missing"},
      {"{ not json", "is not valid JSON"},
      {"[1, 2]", "should hold an object"},
  };
  for (const auto& c : cases) {
    // Removing the file first gives the null case its missing file; removing one that does not
    // exist is not an error.
    std::filesystem::remove(root_ / "settings" / "s.json");
    if (c.text) Write(c.text);
    engine_.log().Clear();
    const Settings s = Settings::Load("settings/s.json");
    EXPECT_EQ(s.GetString("a.b", "default"), "default");
    EXPECT_TRUE(ErrorLogged(engine_.log(), c.error)) << c.error;
    EXPECT_TRUE(engine_.log().Contains(LogLevel::Warning, "Setting a.b in settings/s.json is missing"));
  }
}

}  // namespace
