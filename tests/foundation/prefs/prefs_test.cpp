/*
 * Checks the typed accessors over the engine's key-value store: the key and default of each, how
 * odd stored values read, and the few that correct or limit what they hold. Each accessor is an
 * overloaded pair, a read without arguments and a write with one, and tables of function pointers
 * let one loop test many of them. The tests also write to the store directly, to prove the key in
 * use and to plant values that a setter would not produce.
 */
#include "foundation/prefs/prefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"

namespace {

using engine::PlayerPrefs;

// Each test gets a fresh engine, so the store starts empty.
class PrefsTest : public ::testing::Test {
 protected:
  engine::Engine engine_;
};

struct IntKey {
  const char* key;
  int def;
  int (*get)();
  void (*set)(int);
};

// Taking the address of an overloaded name would need a cast, so two lambdas without captures
// select the read and the write by their argument count and convert to plain function pointers.
#define INT_KEY(NAME, KEY, DEF) \
  IntKey { KEY, DEF, [] { return Prefs::NAME(); }, [](int v) { Prefs::NAME(v); } }

const IntKey kIntKeys[] = {
    INT_KEY(SAVE_MONEY, "Money", 0),
    INT_KEY(SAVE_FREE_SPIN, "Free.Spin", 1),
    INT_KEY(SAVE_TIME_SPIN, "Time.Spin", 0),
    INT_KEY(SAVE_LEVEL_FB, "Level_FB", 0),
    INT_KEY(SAVE_SKIN, "Skin", 0),
    INT_KEY(HAVE_NEW_SKIN, "Have.New.Skin", 0),
    INT_KEY(SAVE_BOMB, "Bomb", 1),
    INT_KEY(SAVE_ICE, "Ice", 1),
    INT_KEY(SAVE_SUPER_BALL, "Super.Ball", 1),
    INT_KEY(SAVE_SPEED, "Speed", 1),
    INT_KEY(SAVE_PLAYER_COUNTRY, "Player.Country", 26),
    INT_KEY(SAVE_LANGUAGE, "Player.Language", -1),
    INT_KEY(SAVE_GIFT_PERCENT, "Gift.Percent", 0),
    INT_KEY(SAVE_GIFT_ID, "Gift.ID", 0),
    INT_KEY(SAVE_DAILY, "Daily", 0),
    INT_KEY(SAVE_OWED_REWARD, "Owed.Reward", 0),
};

#undef INT_KEY

TEST_F(PrefsTest, IntegersReadTheirDefaultsAndRoundTripUnderTheirKey) {
  for (const auto& k : kIntKeys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(k.get(), k.def);
    // Reading a default must not write it to the store.
    EXPECT_FALSE(PlayerPrefs::HasKey(k.key));
    // A negative number comes back as it is: these accessors do not clamp. The odd fallback of
    // 12345 below would show up if the value had gone to another key.
    k.set(-7);
    EXPECT_EQ(PlayerPrefs::GetInt(k.key, 12345), -7);
    EXPECT_EQ(k.get(), -7);
    PlayerPrefs::SetInt(k.key, 42);  // written behind the accessor's back, as screens do
    // A getter that cached its value would still give -7 here.
    EXPECT_EQ(k.get(), 42);
  }
}

// "Level" holds the level to play, from 1: anything below reads (and is then stored) as 1.
TEST_F(PrefsTest, LevelReadsAsOneWhenStoredBelowOneAndAdvancesWithoutWrapping) {
  EXPECT_EQ(Prefs::SAVE_LEVEL(), 1);
  struct Case {
    int stored, read, advanced;
  };
  // Advancing starts from the corrected level, so 0, -5 and INT_MIN all lead to 2. At INT_MAX the
  // level stays put, since adding one would overflow.
  const Case cases[] = {{1, 1, 2}, {41, 41, 42}, {0, 1, 2}, {-5, 1, 2}, {INT_MIN, 1, 2},
                        {INT_MAX - 1, INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("Level", c.stored);
    EXPECT_EQ(Prefs::SAVE_LEVEL(), c.read);
    // The read itself writes the corrected level back: after a stored -5 the store holds 1.
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.read);
    EXPECT_EQ(engine_.log().Contains(engine::LogLevel::Warning, "stored level " + std::to_string(c.stored)),
              c.stored < 1);
    Prefs::AdvanceLevel();
    EXPECT_EQ(Prefs::SAVE_LEVEL(), c.advanced);
  }
}

// The sum is held within the range of int at both ends: INT_MAX - 50 plus 300 gives INT_MAX, and
// INT_MIN minus 1 stays at INT_MIN. A balance below zero is allowed, so -500 plus 100 gives -400.
TEST_F(PrefsTest, CreditsStopAtTheLargestIntAndNeverWrap) {
  struct Case {
    int stored, credit, after;
  };
  const Case cases[] = {{0, 100, 100},      {INT_MAX - 50, 300, INT_MAX}, {INT_MAX, 1, INT_MAX},
                        {2147483647, 1243, INT_MAX}, {-500, 100, -400},    {INT_MIN, 100, INT_MIN + 100},
                        {INT_MIN, -1, INT_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.credit));
    Prefs::SAVE_MONEY(c.stored);
    Prefs::AddMoney(c.credit);
    EXPECT_EQ(Prefs::SAVE_MONEY(), c.after);
  }
}

// Paying moves the owed amount into the money and clears it, so the second call pays 0 and 10 plus
// 300 stays at 310. A negative amount is cleared without touching the money.
TEST_F(PrefsTest, AnOwedRewardIsPaidOnceAndABadOneOnlyCleared) {
  Prefs::SAVE_MONEY(10);
  EXPECT_EQ(Prefs::PayOwedReward(), 0);
  Prefs::SAVE_OWED_REWARD(300);
  EXPECT_EQ(Prefs::PayOwedReward(), 300);
  EXPECT_EQ(Prefs::PayOwedReward(), 0);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 310);
  Prefs::SAVE_OWED_REWARD(-40);
  EXPECT_EQ(Prefs::PayOwedReward(), 0);
  EXPECT_EQ(Prefs::SAVE_MONEY(), 310);
  EXPECT_EQ(Prefs::SAVE_OWED_REWARD(), 0);
  Prefs::SAVE_MONEY(INT_MAX - 1);
  Prefs::SAVE_OWED_REWARD(INT_MAX);
  // The return value is the full amount owed, although the money had room for just 1 more before
  // reaching its limit.
  EXPECT_EQ(Prefs::PayOwedReward(), INT_MAX);
  EXPECT_EQ(Prefs::SAVE_MONEY(), INT_MAX);
}

// The home screen's field takes 16 characters; a longer stored name costs every frame's layout.
TEST_F(PrefsTest, AStoredNameLongerThanTheFieldIsCutToItWithAWarning) {
  struct Case {
    std::string stored, read;
  };
  const std::string sixteen = "Abcdefghijklmnop";
  // The limit counts characters: ë takes two bytes in UTF-8, so a cut at 16 bytes would lose the
  // last letter of "Zoë the snowball". The name of a million characters checks that even a huge
  // value is cut.
  const Case cases[] = {
      {sixteen, sixteen},
      {sixteen + "q", sixteen},
      {std::string(1 << 20, 'n'), std::string(16, 'n')},
      {"Zoë the snowball racer", "Zoë the snowball"},  // characters, not bytes
      {"ありがとうございますありがとうございます", "ありがとうございますありがとうご"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    // Without this, the warning from an earlier case would still be found for a name that needs no
    // cut.
    engine_.log().Clear();
    PlayerPrefs::SetString("Player.Name", c.stored);
    EXPECT_EQ(Prefs::SAVE_PLAYER_NAME(), c.read);
    // The shortened name replaces the stored one, so later reads find a name that fits.
    EXPECT_EQ(PlayerPrefs::GetString("Player.Name"), c.read);
    EXPECT_EQ(engine_.log().Contains(engine::LogLevel::Warning, "cut"), c.stored != c.read);
  }
}

struct FlagKey {
  const char* key;
  bool def;
  bool (*get)();
  void (*set)(bool);
};

#define FLAG_KEY(NAME, KEY, DEF) \
  FlagKey { KEY, DEF, [] { return Prefs::NAME(); }, [](bool v) { Prefs::NAME(v); } }

const FlagKey kFlagKeys[] = {
    FLAG_KEY(SAVE_RATE_5_STAR, "Rate", false),
    FLAG_KEY(SAVE_BONUS_MAP, "Bonus.Map", false),
    FLAG_KEY(ISFIRSTTIME, "Is.First.Time", true),
    FLAG_KEY(SAVE_PLAYER_COUNTRY_CHOSEN, "Player.Country.Chosen", false),
};

#undef FLAG_KEY

// The fallback of -9 tells a stored 0 from a missing key. For the flag whose default is true, this
// also proves that a stored 0 wins over the default.
TEST_F(PrefsTest, FlagsReadTheirDefaultsAndStoreOneOrZero) {
  for (const auto& k : kFlagKeys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(k.get(), k.def);
    k.set(true);
    EXPECT_EQ(PlayerPrefs::GetInt(k.key, -9), 1);
    EXPECT_TRUE(k.get());
    k.set(false);
    EXPECT_EQ(PlayerPrefs::GetInt(k.key, -9), 0);
    EXPECT_FALSE(k.get());
  }
}

// A test for "not zero" would read 2 and -1 as true; these flags compare with 1.
TEST_F(PrefsTest, FlagsAreTrueOnlyForExactlyOne) {
  struct Stored {
    int value;
    bool reads;
  };
  const Stored stored[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
  for (const auto& k : kFlagKeys) {
    for (const auto& s : stored) {
      PlayerPrefs::SetInt(k.key, s.value);
      EXPECT_EQ(k.get(), s.reads) << k.key << " holding " << s.value;
    }
  }
}

TEST_F(PrefsTest, StringsReadTheirDefaultsAndRoundTrip) {
  struct StringKey {
    const char* key;
    const char* def;
    std::string (*get)();
    void (*set)(const std::string&);
  };
  const StringKey keys[] = {
      {"Player.Name", "Player", [] { return Prefs::SAVE_PLAYER_NAME(); },
       [](const std::string& v) { Prefs::SAVE_PLAYER_NAME(v); }},
      {"Player.Country.String", "", [] { return Prefs::SAVE_PLAYER_COUNTRY_STRING(); },
       [](const std::string& v) { Prefs::SAVE_PLAYER_COUNTRY_STRING(v); }},
      {"Time.Daily", "", [] { return Prefs::SAVE_TIME_DAILY(); },
       [](const std::string& v) { Prefs::SAVE_TIME_DAILY(v); }},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(k.get(), k.def);
    k.set("Ünï côdé");
    EXPECT_EQ(PlayerPrefs::GetString(k.key, "?"), "Ünï côdé");
    // The name's default is "Player", so this tells an empty stored value from a missing one.
    k.set("");
    EXPECT_EQ(k.get(), "");  // an empty value is stored, not replaced by the default
  }
}

// Skin 0 is owned whatever the store says, even with a 0 under its key. For the others the id is
// appended to the key and the value must be exactly 1, so the 2 stored for skin 5 does not count
// as owned.
TEST_F(PrefsTest, SkinZeroIsAlwaysOwnedOthersOnlyOnceUnlocked) {
  EXPECT_TRUE(Prefs::GET_UNLOCK_SKIN(0));
  PlayerPrefs::SetInt("Unlock.Skin0", 0);
  EXPECT_TRUE(Prefs::GET_UNLOCK_SKIN(0));

  EXPECT_FALSE(Prefs::GET_UNLOCK_SKIN(1));
  Prefs::UNLOCK_SKIN(1);
  EXPECT_TRUE(Prefs::GET_UNLOCK_SKIN(1));
  EXPECT_EQ(PlayerPrefs::GetInt("Unlock.Skin1", -9), 1);

  Prefs::UNLOCK_SKIN(12);
  EXPECT_EQ(PlayerPrefs::GetInt("Unlock.Skin12", -9), 1);
  // Unlocking 12 must not unlock 2: the whole number is part of the key.
  EXPECT_FALSE(Prefs::GET_UNLOCK_SKIN(2));

  PlayerPrefs::SetInt("Unlock.Skin5", 2);
  EXPECT_FALSE(Prefs::GET_UNLOCK_SKIN(5));
}

// The setters take just an index and store 1 under the prefix followed by that index, so setting 2
// leaves 0 and 1 unset. As with the other flags, a stored 2 reads as false.
TEST_F(PrefsTest, PerBoosterFlagsUseTheirPrefixAndTheIndex) {
  struct ItemKey {
    const char* prefix;
    bool (*get)(int);
    void (*set)(int);
  };
  const ItemKey keys[] = {
      {"Save.New.Item.", Prefs::GET_SAVE_NEW_ITEM_, Prefs::SAVE_NEW_ITEM_},
      {"Save.Tut.Item.", Prefs::GET_SAVE_TUT_ITEM_, Prefs::SAVE_TUT_ITEM_},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.prefix);
    for (int id = 0; id < 3; ++id) EXPECT_FALSE(k.get(id));
    k.set(2);
    EXPECT_EQ(PlayerPrefs::GetInt(std::string(k.prefix) + "2", -9), 1);
    EXPECT_TRUE(k.get(2));
    EXPECT_FALSE(k.get(0));
    EXPECT_FALSE(k.get(1));
    PlayerPrefs::SetInt(std::string(k.prefix) + "1", 2);
    EXPECT_FALSE(k.get(1));
  }
  // The two families do not share keys.
  EXPECT_FALSE(Prefs::GET_SAVE_NEW_ITEM_(0));
  Prefs::SAVE_TUT_ITEM_(0);
  EXPECT_FALSE(Prefs::GET_SAVE_NEW_ITEM_(0));
}

}  // namespace
