/*
 * Checks how the app settles on a language and a country, at startup and when the player switches.
 * Launch stands for one run of the app: it replaces the engine but keeps the preference storage,
 * sets the system language and adds the manager. The manager finishes its work over several
 * frames, so tests let it settle before they read results. Language and country are stored
 * separately, the first as an index into the locale list and the second as a code, and launching
 * twice shows whether stored or system values win.
 */
#include "foundation/localization/localize_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/app/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/resources/fonts.h"

namespace {

using engine::LocalizationSettings;

TEST(CountryCode, FollowsTheSystemLanguageRowByRow) {
  struct Row {
    const char* language;
    const char* code;
  };
  // Several spellings may share a code, as the three Chinese rows do. A language without an entry
  // of its own falls back to UN.
  const Row rows[] = {
      {"Chinese", "CN"},    {"ChineseSimplified", "CN"}, {"Chinese Traditional", "CN"}, {"Czech", "CZ"},
      {"Danish", "DK"},     {"Dutch", "NL"},             {"English", "GB"},             {"Finnish", "FI"},
      {"French", "FR"},     {"Greek", "GR"},             {"Indonesian", "ID"},          {"Italian", "IT"},
      {"Japanese", "JP"},   {"Korean", "KR"},            {"Norwegian", "BV"},           {"Russian", "RU"},
      {"Spanish", "ES"},    {"Swedish", "SE"},           {"Thai", "TH"},                {"Turkish", "TR"},
      {"Ukrainian", "UA"},  {"Vietnamese", "VN"},        {"German", "UN"},              {"Portuguese", "UN"},
      {"Hungarian", "UN"},  {"Unknown", "UN"},           {"", "UN"},
  };
  for (const auto& row : rows) EXPECT_EQ(LocalizeManager::CountryCodeFor(row.language), row.code) << row.language;
}

// One app run: an engine over shared preferences, a system language, the manager.
class LocalizeManagerTest : public ::testing::Test {
 protected:
  // The fixture holds the storage, so what one engine saved is still there for the next. A test
  // that wants a first run puts a new one in its place.
  std::shared_ptr<engine::MemoryPrefsStorage> storage = std::make_shared<engine::MemoryPrefsStorage>();
  std::unique_ptr<engine::Engine> engine;

  engine::Ref<LocalizeManager> Launch(const char* systemLanguage) {
    // The old engine has to go first; assigning the new one directly would construct it while the
    // old one still existed.
    engine.reset();
    engine::EngineOptions options;
    options.prefsStorage = storage;
    engine = std::make_unique<engine::Engine>(options);
    // Set once the new engine is there and before the manager is added, so that the manager's
    // startup sees this language.
    engine::Application::Get().systemLanguage = systemLanguage;
    auto manager = engine::GameObject::Create("LocalizeManager")->AddComponent<LocalizeManager>();
    Settle();
    return manager;
  }
  void Settle() { engine->RunFrames(4); }
  std::string Selected() {
    auto* locale = LocalizationSettings::Get().SelectedLocale();
    return locale ? locale->code : "";
  }
  // Finds the position by code, so the tests don't depend on the order of the locale list. -1
  // means the code isn't in it.
  int IndexOf(const std::string& code) {
    const auto& locales = LocalizationSettings::Get().locales();
    for (size_t i = 0; i < locales.size(); ++i)
      if (locales[i].code == code) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(LocalizeManagerTest, FirstRunKeepsTheSystemChoiceAndStoresItAndTheCountry) {
  auto manager = Launch("French");
  EXPECT_FALSE(manager->IsChanging);
  EXPECT_EQ(Selected(), "fr");
  EXPECT_EQ(Prefs::SAVE_LANGUAGE(), IndexOf("fr"));
  EXPECT_EQ(Prefs::SAVE_PLAYER_COUNTRY_STRING(), "FR");

  // German has a locale but no country of its own.
  storage = std::make_shared<engine::MemoryPrefsStorage>();
  // With the storage replaced nothing is stored, so the country is derived afresh.
  Launch("German");
  EXPECT_EQ(Selected(), "de");
  EXPECT_EQ(Prefs::SAVE_PLAYER_COUNTRY_STRING(), "UN");
}

TEST_F(LocalizeManagerTest, ALaterRunUsesTheStoredChoicesAndNeverDerivesTheCountryAgain) {
  Launch("Norwegian");
  EXPECT_EQ(Prefs::SAVE_PLAYER_COUNTRY_STRING(), "BV");
  const int norwegian = Prefs::SAVE_LANGUAGE();
  // Written straight to the preferences, as a choice from an earlier run would be. The next launch
  // must follow this index and not the system's Japanese.
  engine::PlayerPrefs::SetInt(StringConst::SAVE_LANGUAGE, 3);

  Launch("Japanese");
  EXPECT_EQ(Prefs::SAVE_PLAYER_COUNTRY_STRING(), "BV");
  EXPECT_EQ(Selected(), LocalizationSettings::Get().locales()[3].code);
  EXPECT_EQ(Prefs::SAVE_LANGUAGE(), 3);
  // Guards the test itself: if Norwegian were at index 3, the write above would have changed
  // nothing and the checks would prove little.
  EXPECT_NE(norwegian, 3);
}

TEST_F(LocalizeManagerTest, ChangeLocaleTwiceInOneFrameChangesOnce) {
  auto manager = Launch("English");
  int heard = 0;
  // Added only after startup has settled, so the locale selection made at launch is not counted.
  LocalizationSettings::Get().AddLocaleChanged([&] { ++heard; });
  manager->ChangeLocale(2);
  EXPECT_TRUE(manager->IsChanging);
  // Ignored because a change is still under way: the first request wins, leaving index 2. The same
  // request works further down, once the manager has settled.
  manager->ChangeLocale(4);
  Settle();
  EXPECT_FALSE(manager->IsChanging);
  EXPECT_EQ(LocalizationSettings::Get().selectedIndex(), 2);
  EXPECT_EQ(heard, 1);

  manager->ChangeLocale(4);
  Settle();
  EXPECT_EQ(LocalizationSettings::Get().selectedIndex(), 4);
}

TEST_F(LocalizeManagerTest, AStoredLanguageOutsideTheListSelectsNothing) {
  storage = std::make_shared<engine::MemoryPrefsStorage>();
  // The storage is filled before the engine exists, so startup meets 99 as if it were an earlier
  // choice.
  engine::PrefsData data;
  data.ints[StringConst::SAVE_LANGUAGE] = 99;
  storage->Save(data);
  auto manager = Launch("Spanish");
  // The failed selection must still clear this flag; while it is set, further changes are turned
  // away.
  EXPECT_FALSE(manager->IsChanging);
  EXPECT_EQ(Selected(), "es");  // the system's own choice stays
  // The stored index is left as it was, not replaced by the one in use.
  EXPECT_EQ(Prefs::SAVE_LANGUAGE(), 99);
  EXPECT_TRUE(engine->log().Contains(engine::LogLevel::Warning, "no locale at index 99"));
}

TEST_F(LocalizeManagerTest, TheEightFontsAreKnownAssets) {
  auto manager = Launch("English");
  for (const std::string* font : {&manager->uiNormal, &manager->_3DNormal, &manager->outlinedNormal,
                                  &manager->adsNormal, &manager->uiCN, &manager->_3DCN, &manager->outlinedCN,
                                  &manager->adsCN}) {
    const auto* asset = engine::FontLibrary::Get().Find(*font);
    ASSERT_NE(asset, nullptr) << *font;
    // Compares the addresses of the fields, not their text, so the expected script depends on
    // which field is being looked at and not on the font's name.
    const bool chinese = font == &manager->uiCN || font == &manager->_3DCN || font == &manager->outlinedCN ||
                         font == &manager->adsCN;
    EXPECT_EQ(asset->script, chinese ? "chinese" : "latin") << *font;
  }
  EXPECT_EQ(engine::FontLibrary::Get().fonts().size(), 8u);
}

}  // namespace
