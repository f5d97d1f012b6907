#include "foundation/prefs/prefs.h"

#include <gtest/gtest.h>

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

#define INT_KEY(NAME, KEY, DEF) \
  IntKey { KEY, DEF, [] { return Prefs::NAME(); }, [](int v) { Prefs::NAME(v); } }

const IntKey kIntKeys[] = {
    INT_KEY(SAVE_MONEY, "Money", 0),
    INT_KEY(SAVE_FREE_SPIN, "Free.Spin", 1),
    INT_KEY(SAVE_TIME_SPIN, "Time.Spin", 0),
    INT_KEY(SAVE_LEVEL, "Level", 1),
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
};

#undef INT_KEY

TEST_F(PrefsTest, IntegersReadTheirDefaultsAndRoundTripUnderTheirKey) {
  for (const auto& k : kIntKeys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(k.get(), k.def);
    EXPECT_FALSE(PlayerPrefs::HasKey(k.key));
    k.set(-7);
    EXPECT_EQ(PlayerPrefs::GetInt(k.key, 12345), -7);
    EXPECT_EQ(k.get(), -7);
    PlayerPrefs::SetInt(k.key, 42);  // written behind the accessor's back, as screens do
    EXPECT_EQ(k.get(), 42);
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
    k.set("");
    EXPECT_EQ(k.get(), "");  // an empty value is stored, not replaced by the default
  }
}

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
  EXPECT_FALSE(Prefs::GET_UNLOCK_SKIN(2));

  PlayerPrefs::SetInt("Unlock.Skin5", 2);
  EXPECT_FALSE(Prefs::GET_UNLOCK_SKIN(5));
}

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
