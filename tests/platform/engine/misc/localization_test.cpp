// Localization: initialisation and lookups answer on a later frame whatever the time
// scale; localized strings hear their text once loaded and after each locale change.
#include "platform/engine/localization/localization.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/app/application.h"
#include "platform/engine/log/debug_log.h"

namespace {

using engine::LocalizationSettings;
using engine::LocalizedString;

// Gives each test an engine and three locales, at index 0 for en, 1 for fr and 2 for vi. The
// engine member is built before SetUp runs, so the settings are filled while an engine is alive.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings().SetLocales({{"en", "English"}, {"fr", "French"}, {"vi", "Vietnamese"}});
    settings().SetTable("en", "GameString", {{"Ready", "Ready!"}, {"Free", "Free"}});
    settings().SetTable("fr", "GameString", {{"Ready", "Prêt !"}});
  }
  LocalizationSettings& settings() { return LocalizationSettings::Get(); }
  engine::Engine engine;
};

TEST_F(LocalizationTest, InitialisationCompletesOnALaterFrameWithTheSystemLocale) {
  engine.app().systemLanguage = "French";
  auto init = settings().InitializationOperation();
  EXPECT_EQ(settings().InitializationOperation(), init);  // one operation
  EXPECT_FALSE(init->isDone());
  engine.Frame();
  EXPECT_TRUE(init->succeeded());
  EXPECT_TRUE(settings().initialized());
  ASSERT_NE(settings().SelectedLocale(), nullptr);
  EXPECT_EQ(settings().SelectedLocale()->code, "fr");
}

TEST_F(LocalizationTest, UnknownSystemLanguageFallsBackToTheFirstLocale) {
  engine.app().systemLanguage = "Klingon";
  // The returned operation is not needed here; the call is made to start initialisation, which the
  // next Frame completes.
  settings().InitializationOperation();
  engine.Frame();
  EXPECT_EQ(settings().SelectedLocale()->code, "en");
}

TEST_F(LocalizationTest, LookupAnswersOnALaterFrameEvenWhenPaused) {
  engine.SetTimeScale(0);
  auto op = settings().GetLocalizedStringAsync("GameString", "Ready");
  std::string heard;
  // A handler may be added after the request because nothing completes before the next Frame.
  op->AddCompleted([&](const engine::AsyncResult<std::string>& r) { heard = r.result(); });
  EXPECT_FALSE(op->isDone());
  engine.Frame();
  EXPECT_TRUE(op->succeeded());
  EXPECT_EQ(heard, "Ready!");

  // A missing key finishes as a failure and leaves a warning that names the key.
  auto missing = settings().GetLocalizedStringAsync("GameString", "Nope");
  engine.Frame();
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->succeeded());
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "Nope"));
}

TEST_F(LocalizationTest, LocalizedStringHearsTextOnLoadAndOnEveryLocaleChange) {
  std::vector<std::string> heard;
  // Held by pointer so that it can be destroyed below while an answer is still due.
  auto text = std::make_unique<LocalizedString>("GameString", "Ready");
  text->AddChangeHandler([&](const std::string& s) { heard.push_back(s); });
  engine.RunFrames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"Ready!"}));

  settings().SetSelectedLocale(1);
  engine.RunFrames(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"Ready!", "Prêt !"}));
  // Neither call may bring new text: 1 is already selected, and 9 is outside the list of three and
  // only logs a warning.
  settings().SetSelectedLocale(1);  // unchanged: nothing new
  settings().SetSelectedLocale(9);  // no such locale
  engine.RunFrames(3);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "index 9"));

  // Gone before its answer arrives: its handlers are not called.
  settings().SetSelectedLocale(0);
  // Going from 1 back to 0 is a real change that would add a third entry. Destroying the string
  // before the next frame must stop that answer from reaching its handler.
  text.reset();
  engine.RunFrames(3);
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
