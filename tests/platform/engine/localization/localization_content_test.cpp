/*
 * Tests how a language is chosen and how text is then looked up. Locale names and environment
 * variables are turned into language names, the language name held by the application picks an
 * index into the locale list, and that locale's tables supply the strings. The content tests call
 * LoadContent under a live engine and check the loaded tables, while the last test installs two
 * small locales of its own and steps frames by hand to see when asynchronous answers arrive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine/app/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/localization/system_language.h"
#include "platform/engine/log/debug_log.h"

namespace {

using engine::LocalizationSettings;

TEST(SystemLanguage, ReadsPosixLocaleNames) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // For Chinese the region or script decides: TW, HK and Hant give the traditional form, CN and a
  // bare zh the simplified one. Letter case, an encoding suffix and the choice of separator make
  // no difference.
  const Case cases[] = {
      {"fr_FR.UTF-8", "French"},        {"de_DE", "German"},
      {"pt-BR", "Portuguese"},          {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_TW", "ChineseTraditional"},  {"zh_HK.Big5", "ChineseTraditional"},
      {"zh-Hant", "ChineseTraditional"}, {"zh", "ChineseSimplified"},
      {"nb_NO.UTF-8", "Norwegian"},     {"nn", "Norwegian"},
      {"en_US.UTF-8@euro", "English"},  {"C", "English"},
      {"POSIX", "English"},             {"", "English"},
      {"C.UTF-8", "English"},           {"EL_gr", "Greek"},
      {"xx_YY", "Unknown"},             {"uk_UA", "Ukrainian"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::SystemLanguageFromLocaleName(c.locale), c.language) << c.locale;
}

// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // An empty optional means the variable was not set at all. TearDown needs that difference, since
  // it must unset such a variable rather than restore it as an empty one.
  std::optional<std::string> saved[4];
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      // The text is copied before unsetenv, because the pointer from getenv need not survive a
      // change to the environment.
      if (const char* v = std::getenv(kNames[i])) saved[i] = v;
      unsetenv(kNames[i]);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) {
      if (saved[i])
        setenv(kNames[i], saved[i]->c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }
};

// Each setenv adds a stronger source while the weaker ones stay set, so every new answer shows
// precedence: LANG gives Italian, LC_ALL overrides it with Japanese, and sv, the first entry of
// LANGUAGE, overrides both.
TEST_F(LocaleEnvironment, LanguageListWinsThenLcAllThenLang) {
  EXPECT_EQ(engine::SystemLanguageFromEnvironment(), "English");
  setenv("LANG", "it_IT.UTF-8", 1);
  EXPECT_EQ(engine::SystemLanguageFromEnvironment(), "Italian");
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(engine::SystemLanguageFromEnvironment(), "Japanese");
  setenv("LANGUAGE", "sv:en", 1);
  EXPECT_EQ(engine::SystemLanguageFromEnvironment(), "Swedish");
  setenv("LANGUAGE", "", 1);
  EXPECT_EQ(engine::SystemLanguageFromEnvironment(), "Japanese");
}

TEST(LocaleList, CoversTheCountryLanguagesWithChineseScriptAtFiveAndSix) {
  engine::Engine engine;
  auto& settings = LocalizationSettings::Get();
  settings.LoadContent();
  const auto& locales = settings.locales();
  // Stops the test before entries 5 and 6 could be read past the end of a shorter list.
  ASSERT_GE(locales.size(), 7u);
  EXPECT_EQ(locales[5].code, "zh-Hans");
  EXPECT_EQ(locales[6].code, "zh-Hant");
  EXPECT_EQ(engine.log().Count(engine::LogLevel::Error) + engine.log().Count(engine::LogLevel::Warning), 0u);

  const char* languages[] = {"Chinese", "ChineseSimplified", "ChineseTraditional", "Czech", "Danish", "Dutch",
                             "English", "Finnish", "French", "German", "Greek", "Indonesian", "Italian",
                             "Japanese", "Korean", "Norwegian", "Portuguese", "Russian", "Spanish", "Swedish",
                             "Thai", "Turkish", "Ukrainian", "Vietnamese"};
  auto& app = engine::Application::Get();
  for (const char* language : languages) {
    app.systemLanguage = language;
    const int index = settings.SystemLocaleIndex();
    // A negative index would turn into a huge size_t in the casts below.
    ASSERT_GE(index, 0) << language;
    // Index 0 is also the fallback for unknown languages, so a valid index proves little; the
    // chosen locale must list the language by name.
    bool named = false;
    for (const auto& s : locales[static_cast<size_t>(index)].systemLanguages) named = named || s == language;
    EXPECT_TRUE(named) << language << " chose " << locales[static_cast<size_t>(index)].code;
  }
  // A spelling with a space still finds the traditional script at 6, while an unrecognised name
  // falls back to 0.
  app.systemLanguage = "Chinese Traditional";
  EXPECT_EQ(settings.SystemLocaleIndex(), 6);
  app.systemLanguage = "Klingon";
  EXPECT_EQ(settings.SystemLocaleIndex(), 0);
}

TEST(GameStringTable, EveryLocaleHasEveryEntryTheGameLooksUp) {
  engine::Engine engine;
  auto& settings = LocalizationSettings::Get();
  settings.LoadContent();
  std::vector<std::string> keys = {"Loading", "Ready", "Bonus", "Free", "Spin", "Blizzard", "Super Ball",
                                   "Super Speed", "Temporarily freeze other players",
                                   "Get your Snow Ball to Max Size !", "Run twice as fast!",
                                   "Tap Blizzard to freeze all opponents",
                                   "Tap Super Ball to get your Snow Ball to Max Size !",
                                   "Tap Super Speed to run twice as fast!"};
  // Adds Skin_0 to Skin_23, then NotiData_0_1 to NotiData_7_2, where the last number starts at 1.
  // With the 14 names above that makes 54 keys for each locale.
  for (int i = 0; i < 24; ++i) keys.push_back("Skin_" + std::to_string(i));
  for (int i = 0; i < 8; ++i)
    for (int j = 1; j <= 2; ++j) keys.push_back("NotiData_" + std::to_string(i) + "_" + std::to_string(j));

  std::string english;
  ASSERT_TRUE(settings.TryGetIn("en", "GameString", "Tap Blizzard to freeze all opponents", english));
  EXPECT_EQ(english, "Tap Blizzard to freeze all opponents");
  for (const auto& locale : settings.locales()) {
    for (const auto& key : keys) {
      std::string text;
      EXPECT_TRUE(settings.TryGetIn(locale.code, "GameString", key, text)) << locale.code << " " << key;
      EXPECT_FALSE(text.empty()) << locale.code << " " << key;
    }
    // A copy of the English text would pass the checks above, so one entry is sampled to show that
    // the locale has its own wording.
    if (locale.code != "en") {
      std::string loading;
      settings.TryGetIn(locale.code, "GameString", "Loading", loading);
      EXPECT_NE(loading, "Loading...") << locale.code << " is not translated";
    }
  }
  EXPECT_EQ(settings.TableLocales("GameString").size(), settings.locales().size());
}

TEST(LocalizationLookups, AnswerOnALaterFrameEvenWhilePaused) {
  engine::Engine engine;
  auto& settings = LocalizationSettings::Get();
  settings.SetLocales({{"en", "English", {"English"}}, {"fr", "French", {"French"}}});
  settings.SetTable("en", "T", {{"Hi", "Hello"}});
  settings.SetTable("fr", "T", {{"Hi", "Bonjour"}});
  // Game time now stands still, so the single Frame below can finish the lookups only if they do
  // not wait on scaled time.
  engine.SetTimeScale(0);
  auto word = settings.GetLocalizedStringAsync("T", "Hi");
  auto table = settings.GetTableAsync("T");
  auto missing = settings.GetTableAsync("Nope");
  EXPECT_FALSE(word->isDone());
  EXPECT_FALSE(table->isDone());
  engine.Frame();
  ASSERT_TRUE(word->succeeded());
  EXPECT_EQ(word->result(), "Hello");
  ASSERT_TRUE(table->succeeded());
  EXPECT_EQ(table->result().at("Hi"), "Hello");
  // A lookup that finds nothing still finishes, so callers must test succeeded() and not just
  // isDone() before using a result.
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->succeeded());

  // Neither lookup names a locale, so the same table request now follows the new selection.
  settings.SetSelectedLocale(1);
  table = settings.GetTableAsync("T");
  engine.Frame();
  EXPECT_EQ(table->result().at("Hi"), "Bonjour");
}

}  // namespace
