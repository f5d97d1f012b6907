// Broken content files, one at a time: each case writes one file of a copy of the shipped
// content by hand, reads it as the game does, and looks at what the log named and what the
// game fell back to. Run under the sanitizers with the rest of the suite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game/scenes.h"
#include "foundation/settings/settings.h"
#include "gameplay/creatures/creature_templates.h"
#include "gameplay/racers/racer_content.h"
#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/resources/fonts.h"
#include "platform/sdk/ads/ads_profile.h"
#include "tests/support/log_watch.h"

namespace {

namespace fs = std::filesystem;

// Each row of the table swaps one file in a private copy of the content folder for broken text,
// and the game's own loaders then read that copy. The fixture makes the copy and points
// FROSTROLL_CONTENT at it; the one parameterised test breaks the file, starts an engine, runs the
// row's fallback check and searches the engine's log. Order matters: the variable is set and the
// file broken before the engine exists, and the log is searched after the fallback check, because
// that check does the loading.
struct Case {
  const char* name;
  const char* file;  // under content/
  // When this is empty the test puts a folder at the path instead of writing a file.
  std::string text;
  // Fragments, not whole messages: one message may satisfy several of them, and the wording around
  // a fragment may change without breaking the row.
  std::vector<std::string> logged;  // each in one message of the log
  // Reads the content as the game does; true when the fallback is the expected one.
  std::function<bool()> fallsBack;
};

// GoogleTest finds this through the argument's namespace and prints a failing case by its name;
// without it the report would dump the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The separator goes in front of each item but the first, so Repeat("0", 3, " ") gives "0 0 0".
// With n at 0 the result is empty.
std::string Repeat(const std::string& item, size_t n, const std::string& between) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i ? between : "") + item;
  return out;
}

// Loads before counting, so the number reflects the file the running case has just written.
size_t Locales() {
  auto& l = engine::LocalizationSettings::Get();
  l.LoadContent();
  return l.locales().size();
}
// The marker "(none)" goes in by reference and comes back unchanged when the lookup leaves it
// alone, so a refused entry can be told from one with text.
std::string Text(const std::string& code, const std::string& entry) {
  auto& l = engine::LocalizationSettings::Get();
  l.LoadContent();
  std::string out = "(none)";
  l.TryGetIn(code, "GameString", entry, out);
  return out;
}

// The row names become part of both test names and folder names, so they must be unique and hold
// just letters, digits and underscores.
const Case kCases[] = {
    // Levels.
    {"LevelsNotAList", "levels/levels.json", R"({"levels": "0 8 0"})",
     {"content/levels/levels.json: field \"levels\" should be a list"},
     [] { return game::LevelStrings().empty(); }},
    {"LevelOfTheWrongType", "levels/levels.json", R"({"levels": ["0 9 0", 7, "0 8 0"]})",
     {"content/levels/levels.json: field levels[1] should be a string of block IDs"},
     [] { return game::LevelStrings() == std::vector<std::string>{"0 9 0", "", "0 8 0"}; }},
    {"TenThousandBlocks", "levels/levels.json", R"({"levels": [")" + Repeat("0", 10000, " ") + R"("]})",
     {"content/levels/levels.json: field levels[0] has 10000 block IDs, more than the 256"},
     [] { return game::LevelStrings() == std::vector<std::string>{""}; }},
    // Settings.
    {"AnAdWatchOfABillionSeconds", "settings/ads.json",
     R"({"simulation": {"profile": "fill", "profiles": {"fill": {"watchSeconds": [5, 1000000000]}}}})",
     {"simulation.profiles.fill.watchSeconds in settings/ads.json should be a pair of numbers"},
     [] { return sdk::LoadAdsSimulation("settings/ads.json").profiles.at("fill").watchSecondsMax <= 600; }},
    {"SettingsNotAnObject", "settings/services.json", "[1, 2]",
     {"Settings file settings/services.json should hold an object"},
     [] { return foundation::Settings::Load("settings/services.json").GetString("attribution.appToken", "d") == "d"; }},
    {"SettingsNestedTooDeep", "settings/services.json", std::string(1000, '[') + std::string(1000, ']'),
     {"settings/services.json is nested deeper than 64 levels"},
     [] { return foundation::Settings::Load("settings/services.json").GetString("attribution.appToken", "d") == "d"; }},
    // Clips.
    {"ClipOfTheWrongType", "audio/clips.json", R"([{"name": "ui_tap", "length": "short"}, {"name": "x", "length": 1e9}])",
     {"entry 0 of content/audio/clips.json (\"ui_tap\"): field length", "entry 1 of content/audio/clips.json (\"x\")"},
     [] { return engine::ClipLibrary::Get().clips().empty(); }},
    // Localization.
    {"EmptyLocaleList", "localization/locales.json", "[]",
     {"content/localization/locales.json: should be a list of locales"}, [] { return Locales() == 0; }},
    {"LocaleEntriesOfTheWrongType", "localization/locales.json",
     R"([{"code": "en", "name": 5, "systemLanguages": "English"}, {"code": 3}, {"code": "fr", "systemLanguages": [1, "French"]}])",
     {"locales.json, field [0].name: should be text", "locales.json, field [0].systemLanguages: should be a list",
      "locales.json, field [1].code: should be the locale's code",
      "locales.json, field [2].systemLanguages[0]: should be a language name",
      "Localization: a locale entry has no code"},
     [] {
       const auto& l = engine::LocalizationSettings::Get();
       // Locales() must stand first: it loads the file, and its count of 2 guards the indexing
       // after it. Of three entries, the one with code 3 is dropped, "en" takes its code as its
       // name, and "fr" keeps "French" out of its two languages.
       return Locales() == 2 && l.locales()[0].name == "en" && l.locales()[1].systemLanguages.size() == 1;
     }},
    {"TableEntriesOfTheWrongType", "localization/GameString.json",
     R"({"en": {"Ready": 5, "Loading": "Loading..."}, "fr": ["Prêt"]})",
     {"GameString.json, field en.Ready: should be text", "GameString.json, field fr: should map entry keys"},
     [] { return Text("en", "Ready") == "(none)" && Text("en", "Loading") == "Loading..."; }},
    {"FontListMissing", "fonts.json", "[]", {"content/fonts.json holds no font list"},
     [] { return engine::FontLibrary::Get().fonts().empty(); }},
    {"FontFieldOfTheWrongType", "fonts.json", R"([{"name": "Frost UI", "role": 1, "script": "latin"}])",
     {"content/fonts.json, field [0].role: should be text"},
     [] { return engine::FontLibrary::Get().fonts().size() == 1 && engine::FontLibrary::Get().fonts()[0].role.empty(); }},
    // Skins and flags.
    {"SkinWithAHugeID", "racers/skins.json",
     R"({"skins": [{"ID": 1e30, "coin": 0, "UnlockSpecial": false, "UnlockByDaily": false, "sprite": "s",
                    "giftSprite": "g", "name": "n"}]})",
     {"racers/skins.json: skins[0]: \"ID\" should be a whole number in range"},
     [] { return LoadRacerContent().skins.empty(); }},
    {"TooManyFlags", "racers/flags.json", R"({"flags": [)" + Repeat("\"GB\"", 2000, ",") + "]}",
     {"racers/flags.json: the list \"flags\" holds 2000 entries, more than 1024; refused"},
     [] { return LoadRacerContent().flags.empty(); }},
    {"FlagOfTheWrongType", "racers/flags.json", R"({"flags": ["GB", 44, "fr"]})",
     {"flags[1]: a flag is a two-letter country code", "flags[2]: a flag is a two-letter country code"},
     [] { return LoadRacerContent().flags == std::vector<std::string>{"GB"}; }},
    // Animator controllers.
    {"ControllerWithTooManyStates", "animation/example_controller.json",
     R"({"states": [)" + Repeat(R"({"name": "s", "clip": {"length": 1}})", 2000, ",") + "]}",
     {"example_controller.json: \"states\" holds 2000 items, more than 1024"},
     [] { return engine::LoadAnimatorController("animation/example_controller.json") == nullptr; }},
    {"ControllerClipOfAnHour", "animation/example_controller.json",
     R"({"defaultState": "s", "states": [{"name": "s", "clip": {"length": 1e6}}]})",
     {"clip length must be at most 3600 s"},
     [] { return engine::LoadAnimatorController("animation/example_controller.json") == nullptr; }},
    // Creatures.
    {"AnimalsOfNoKindOrTwice", "creatures/creatures.json",
     R"({"animals": [{"kind": "Dragon"}, {"kind": "Pig", "speed": -3, "box": [1, 0, 1]}, {"kind": "Pig"}, 7]})",
     {"field animals[0]/kind: \"Dragon\" is no animal kind", "field animals[1]/speed: expected a number from 0 to 20",
      "field animals[1]/box: expected [x, y, z] sizes", "field animals[2]/kind: Pig is described twice",
      "field animals[3]: expected an animal object"},
     [] {
       const auto c = creatures::LoadCreatureContent();
       // A bad kind, a repeated kind or a bare number costs the whole entry, while a bad field
       // costs just itself. The first Pig survives with speed -3 replaced by 1.5 and the box with
       // a zero side replaced by the default sizes.
       return c.animals.size() == 1 && c.animals[0].kind == "Pig" && c.animals[0].speed == 1.5f &&
              c.animals[0].box == glm::vec3(0.9f, 1.f, 1.4f);
     }},
    {"ADollWithABadCone", "creatures/creatures.json",
     R"({"animals": [], "doll": {"cone": {"resolution": 1e9, "angle": "wide", "layers": ["Player", "Nowhere"]},
                                 "eyes": [[0, 1, 0]]}})",
     {"field doll/cone/resolution: expected a whole number from 0 to 4096", "field doll/cone/angle",
      "field doll/cone/layers[1]: no such layer", "field doll/eyes: expected two points"},
     [] {
       const auto d = creatures::LoadCreatureContent().doll;
       // Bad fields fall back one by one: 1e9 becomes 120, "wide" becomes 50, and a single eye
       // point gives way to two. The unknown layer is left out, so the mask equals Player alone.
       return d.coneResolution == 120 && d.coneAngle == 50.f && d.eyes.size() == 2 &&
              d.coneLayers == engine::LayerMask::GetMask({"Player"});
     }},
    // Any content file.
    {"AContentFileThatIsAFolder", "levels/levels.json", "", {"levels.json is not a regular file"},
     [] { return game::LevelStrings().empty(); }},
};

class BrokenContent : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The process id and case name keep cases that run at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("frostroll-content-" + std::to_string(::getpid()) + "-" + GetParam().name);
    // A leftover folder from an earlier process with the same id would make the copy fail on files
    // that already exist.
    fs::remove_all(root_);
    fs::copy(engine::ContentRoot(), root_, fs::copy_options::recursive);
    // Copied into a string at once, because setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv("FROSTROLL_CONTENT")) saved_ = old;
    setenv("FROSTROLL_CONTENT", root_.c_str(), 1);
  }
  void TearDown() override {
    // An empty saved_ stands for a variable that was not set, so it is removed rather than set to
    // an empty path.
    if (saved_.empty())
      unsetenv("FROSTROLL_CONTENT");
    else
      setenv("FROSTROLL_CONTENT", saved_.c_str(), 1);
    fs::remove_all(root_);
  }
  fs::path root_;
  std::string saved_;
};

TEST_P(BrokenContent, IsNamedWithItsFieldAndFallsBack) {
  const Case& c = GetParam();
  const fs::path file = root_ / c.file;
  // The copied file has to go first: a folder cannot be created where a regular file stands.
  fs::remove(file);
  if (c.text.empty())
    fs::create_directories(file);
  else
    std::ofstream(file, std::ios::binary) << c.text;
  engine::Engine engine;
  ExpectLogError(c.file);  // a broken file is reported by name
  for (const auto& part : c.logged) ExpectLogError(part);
  EXPECT_TRUE(c.fallsBack());
  for (const auto& part : c.logged) {
    bool found = false;
    // Warnings count as well as errors; a fragment that appears just in an Info message does not.
    for (const auto& e : engine.log().entries())
      found = found || (e.level != engine::LogLevel::Info && e.message.find(part) != std::string::npos);
    // Does not stop the test, so one run lists all the missing fragments of a case.
    EXPECT_TRUE(found) << "nothing in the log says: " << part;
  }
}

// Names each test after its row instead of its index, so a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Table, BrokenContent, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
