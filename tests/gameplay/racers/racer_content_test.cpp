// The racer content as shipped, and how bad entries are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "gameplay/racers/racer_content.h"
#include "gameplay/racers/skin_rules.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "tests/support/log_watch.h"

namespace {

using nlohmann::json;

// Checks the racer content from two sides: the shipped files must load without an error and agree
// with each other, and small hand-written JSON shows what the parsers keep, drop or repair. The
// fixture has an engine of its own because the parsers report through its log, which the tests
// then search. Logged() also marks the message as expected.
class RacerContentTest : public ::testing::Test {
 protected:
  engine::Engine engine_;
  // Expects the error it looks for.
  bool Logged(const std::string& part) {
    ExpectLogError(part);
    return LogMentions(engine_.log(), part);
  }
};

TEST_F(RacerContentTest, ShippedSkinsColoursFlagsAndModelsFitTogether) {
  const RacerContent c = LoadRacerContent();
  ASSERT_GE(c.skins.size(), 20u);
  // Skins are looked up by index elsewhere, so an ID must equal its position in the list.
  for (size_t i = 0; i < c.skins.size(); ++i) EXPECT_EQ(c.skins[i].ID, static_cast<int>(i));
  EXPECT_EQ(c.skins[0].coin, 0);
  EXPECT_TRUE(c.skins.at(12).UnlockByDaily);
  // Exactly one skin is unlocked daily, and the line above fixes it as number 12.
  EXPECT_EQ(std::count_if(c.skins.begin(), c.skins.end(), [](const SkinData& s) { return s.UnlockByDaily; }), 1);
  EXPECT_GE(std::count_if(c.skins.begin(), c.skins.end(), [](const SkinData& s) { return s.UnlockSpecial; }), 3);

  // Skin names are entries of the string table in every locale.
  auto strings = engine::LoadContentJson("localization/GameString.json");
  ASSERT_TRUE(strings);
  for (const auto& [locale, table] : strings->items())
    for (const auto& s : c.skins) EXPECT_TRUE(table.contains(s.name)) << locale << " " << s.name;

  EXPECT_GE(c.colors.size(), 5u);
  ASSERT_GE(c.flags.size(), 27u);
  for (const char* code : {"CN", "CZ", "DK", "NL", "GB", "FI", "FR", "GR", "ID", "IT", "JP", "KR", "BV", "RU", "ES",
                           "SE", "TH", "TR", "UA", "VN", "UN"})
    EXPECT_NE(std::find(c.flags.begin(), c.flags.end(), code), c.flags.end()) << code;
  // A set drops repeats, so equal sizes mean that no code occurs twice and a search by code has
  // one answer.
  EXPECT_EQ(std::set<std::string>(c.flags.begin(), c.flags.end()).size(), c.flags.size());

  ASSERT_EQ(c.models.size(), c.skins.size());
  // A slot is an index, so slot 1 needs two materials, while -1 asks for none. The size is cast to
  // int because -1 compared with an unsigned size would turn into a huge number.
  for (const auto& m : c.models)
    EXPECT_GT(static_cast<int>(m.materials.size()), SkinColorSlot(m.skin)) << m.skin;
  ASSERT_TRUE(c.character);
  ASSERT_TRUE(c.emoji);
  for (const auto& e : engine_.log().entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
}

TEST_F(RacerContentTest, BadEntriesAreReportedAndLeftOut) {
  const json skins = json::parse(R"({"skins": [
    {"ID": 0, "coin": 0, "UnlockSpecial": false, "UnlockByDaily": false, "sprite": "a", "giftSprite": "b", "name": "Skin_0"},
    {"ID": 2, "coin": 5, "UnlockSpecial": false, "UnlockByDaily": false, "sprite": "a", "giftSprite": "b", "name": "Skin_2"},
    {"ID": 2, "coin": 5, "UnlockSpecial": false, "UnlockByDaily": false, "sprite": "a", "giftSprite": "b", "name": "Skin_2"}]})");
  // The third entry goes too, though ID 2 is its place in the input: with the second left out it
  // would land at position 1.
  EXPECT_EQ(ParseSkinTable(skins, "skins.json").size(), 1u);
  EXPECT_TRUE(Logged("skins.json: skins[1]: ID 2 is not its position"));

  // Three and four numbers are both accepted, so the first and last entries stay. The second has
  // four numbers but is refused, its 2 lying above the 0 to 1 of the kept ones.
  EXPECT_EQ(ParseRacerColors(json::parse(R"({"colors": [[1, 0, 0], [2, 0, 0, 1], "red", [0, 1, 0, 0.5]]})"), "c")
                .size(),
            2u);
  EXPECT_TRUE(Logged("c: colors[1]: a colour is three or four numbers"));
  EXPECT_TRUE(Logged("c: colors[2]: a colour is three or four numbers"));

  // Too long, too short and not a string: these are dropped and the rest keep their order. The
  // reports name the position in the input, here 1 to 3.
  const auto flags = ParseFlags(json::parse(R"({"flags": ["US", "usa", "u", 7, "DE"]})"), "f");
  EXPECT_EQ(flags, (std::vector<std::string>{"US", "DE"}));
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(Logged("f: flags[" + std::to_string(i) + "]: a flag is a two-letter country code")) << i;

  const auto models = ParseSkinModels(json::parse(R"({"models": [
    {"skin": 0, "mesh": "m0", "materials": []},
    {"skin": 1, "mesh": "m1", "materials": [{"name": "body"}]}]})"),
                                      "m");
  // Unlike bad skins, bad models are reported but kept, so the list does not shift against the
  // skins.
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].materials.size(), 1u);  // a plain one stands in
  EXPECT_TRUE(Logged("m: models[0]: a body needs at least one material"));
  EXPECT_TRUE(Logged("m: models[1]: skin 1 takes the racer colour on material 1 but has 1"));

  // A bare array instead of an object gives an empty list and a report.
  EXPECT_TRUE(ParseFlags(json::parse("[1, 2]"), "g").empty());
  EXPECT_TRUE(Logged("g: expected an object with the list \"flags\""));
}

}  // namespace
