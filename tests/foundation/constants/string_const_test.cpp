/*
 * Checks how a prefix and its suffix are joined into one string, that the listed preference keys
 * differ from each other, and that the clip arrays have the sizes which index-based callers count
 * on.
 */
#include "foundation/constants/string_const.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(StringConstSuffixed, AppendsDecimalNumbersAndText) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  // Suffixed puts nothing between prefix and first suffix: the underscore or dot belongs to the
  // constant, so SAVE_UNLOCK_SKIN, which has none, gives Unlock.Skin7. Only between two numbers is
  // an underscore added, as in 105_10. Numbers are not padded, a minus sign is kept, and text goes
  // in unchanged, spaces and brackets included.
  const Case cases[] = {
      {StringConst::Suffixed(StringConst::GAME_WIN_LEVEL_, 12), "GAME_WIN_LEVEL_12"},
      {StringConst::Suffixed(StringConst::CLAIM_DAILY_DAY_, 0), "CLAIM_DAILY_DAY_0"},
      {StringConst::Suffixed(StringConst::SAVE_UNLOCK_SKIN, 7), "Unlock.Skin7"},
      {StringConst::Suffixed(StringConst::SAVE_NEW_ITEM_, 2), "Save.New.Item.2"},
      {StringConst::Suffixed(StringConst::SAVE_UNLOCK_SKIN, -3), "Unlock.Skin-3"},
      {StringConst::Suffixed(StringConst::GAME_PASS_LEVEL_, 3, 2), "GAME_PASS_LEVEL_3_2"},
      {StringConst::Suffixed(StringConst::GAME_PASS_LEVEL_, 105, 10), "GAME_PASS_LEVEL_105_10"},
      {StringConst::Suffixed(StringConst::BUY_SKIN_SKIN_, "Skin (4)"), "BUY_SKIN_SKIN_Skin (4)"},
      {StringConst::Suffixed(StringConst::REWARD_SKIN_SKIN_, ""), "REWARD_SKIN_SKIN_"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Two accessors sharing one key would silently overwrite each other's state.
TEST(StringConstKeys, PreferenceKeysAreDistinct) {
  // Constants that serve as prefixes are compared here in their bare form. A new preference key is
  // covered only once it is added to this list.
  const char* keys[] = {
      StringConst::SAVE_SOUND_EFFECT_VOLUME, StringConst::SAVE_MUSIC_VOLUME, StringConst::SAVE_VIDEO_VOLUME,
      StringConst::SAVE_MUTE_MUSIC, StringConst::SAVE_MUTE_SOUND_EFFECT, StringConst::SAVE_DISABLE_HAPTIC,
      StringConst::SAVE_MONEY, StringConst::SAVE_FREE_SPIN, StringConst::SAVE_TIME_SPIN,
      StringConst::SAVE_PLAYER_NAME, StringConst::SAVE_LEVEL, StringConst::SAVE_LEVEL_FB,
      StringConst::SAVE_RATE_5_STAR, StringConst::SAVE_UNLOCK_SKIN, StringConst::SAVE_SKIN,
      StringConst::HAVE_NEW_SKIN, StringConst::SAVE_BOMB, StringConst::SAVE_ICE, StringConst::SAVE_SUPER_BALL,
      StringConst::SAVE_SPEED, StringConst::SAVE_BONUS_MAP, StringConst::SAVE_PLAYER_COUNTRY,
      StringConst::SAVE_PLAYER_COUNTRY_STRING, StringConst::SAVE_PLAYER_COUNTRY_CHOSEN, StringConst::SAVE_LANGUAGE, StringConst::SAVE_GIFT_PERCENT,
      StringConst::SAVE_GIFT_ID, StringConst::SAVE_DAILY, StringConst::SAVE_TIME_DAILY, StringConst::ISFIRSTTIME,
      StringConst::SAVE_NEW_ITEM_, StringConst::SAVE_TUT_ITEM_, StringConst::SAVE_OWED_REWARD,
  };
  // Holding std::string makes the set compare text. With const char* it would compare addresses,
  // and two constants with equal text could pass as different.
  std::set<std::string> seen;
  for (const char* key : keys) EXPECT_TRUE(seen.insert(key).second) << "duplicate key " << key;
}

// Callers pick an entry by index (bounce count modulo 3, a random walk step).
TEST(StringConstSounds, ClipArraysHaveTheirEntryCounts) {
  // The sizes are exact because callers compute the index from them: bounce 4 modulo 3 picks entry
  // 1, and a shorter array would be read past its end.
  EXPECT_EQ(StringConst::SOUND_SNOWBALL_BOUNCE.size(), 3u);
  EXPECT_EQ(StringConst::SOUND_WALK.size(), 8u);
  EXPECT_EQ(StringConst::SOUND_ICE_PICK.size(), 3u);
  for (const char* clip : StringConst::SOUND_WALK) EXPECT_STRNE(clip, "");
}

}  // namespace
