#pragma once
// Typed accessors over the player preferences, one getter/setter pair per key of
// StringConst. Flags are stored as 1/0 and read true only for exactly 1; per-item
// keys are the prefix followed by the decimal ID. Every setter writes through at once.
// The sound settings have no accessor here: the sound manager owns them.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

struct Prefs {
  // Values read from a key that was never written. Screens that use the store
  // directly should take their defaults from here.
  struct Default {
    static constexpr float SAVE_SOUND_EFFECT_VOLUME = 1.f;
    static constexpr float SAVE_MUSIC_VOLUME = 0.7f;
    static constexpr float SAVE_VIDEO_VOLUME = 1.f;
    static constexpr int SAVE_MUTE_MUSIC = 0;
    static constexpr int SAVE_MUTE_SOUND_EFFECT = 0;
    static constexpr int SAVE_DISABLE_HAPTIC = 0;
    static constexpr int SAVE_MONEY = 0;
    static constexpr int SAVE_FREE_SPIN = 1;
    static constexpr int SAVE_TIME_SPIN = 0;
    static constexpr const char* SAVE_PLAYER_NAME = "Player";
    static constexpr int SAVE_LEVEL = 1;
    static constexpr int SAVE_LEVEL_FB = 0;
    static constexpr int SAVE_RATE_5_STAR = 0;
    static constexpr int SAVE_UNLOCK_SKIN = 0;
    static constexpr int SAVE_SKIN = 0;
    static constexpr int HAVE_NEW_SKIN = 0;
    static constexpr int SAVE_BOMB = 1;
    static constexpr int SAVE_ICE = 1;
    static constexpr int SAVE_SUPER_BALL = 1;
    static constexpr int SAVE_SPEED = 1;
    static constexpr int SAVE_BONUS_MAP = 0;
    static constexpr int SAVE_PLAYER_COUNTRY = 26;
    static constexpr const char* SAVE_PLAYER_COUNTRY_STRING = "";
    static constexpr int SAVE_PLAYER_COUNTRY_CHOSEN = 0;
    static constexpr int SAVE_LANGUAGE = -1;
    static constexpr int SAVE_GIFT_PERCENT = 0;
    static constexpr int SAVE_GIFT_ID = 0;
    static constexpr int SAVE_DAILY = 0;
    static constexpr const char* SAVE_TIME_DAILY = "";
    static constexpr int ISFIRSTTIME = 1;
    static constexpr int SAVE_NEW_ITEM_ = 0;
    static constexpr int SAVE_TUT_ITEM_ = 0;
    static constexpr int SAVE_OWED_REWARD = 0;
  };

  // The home screen's name field holds this many characters; a longer stored name is cut.
  static constexpr size_t kPlayerNameLimit = 16;

  // Integers.
  static int SAVE_MONEY();
  static void SAVE_MONEY(int value);  // then notifies MoneyChange, also when unchanged
  // Credits coins: the sum stops at the largest int, never wraps.
  static void AddMoney(int coins);
  // Takes a price at once when that many coins are stored; otherwise (or for a price
  // below 0) takes nothing and gives false. Never leaves the coins below 0.
  static bool SpendMoney(int price);
  static int SAVE_FREE_SPIN();
  static void SAVE_FREE_SPIN(int value);
  static int SAVE_TIME_SPIN();
  static void SAVE_TIME_SPIN(int value);
  // A stored level below 1 reads as 1 (and is stored as 1, with a warning).
  static int SAVE_LEVEL();
  static void SAVE_LEVEL(int value);
  // The next level; stops at the largest int.
  static void AdvanceLevel();
  static int SAVE_LEVEL_FB();
  static void SAVE_LEVEL_FB(int value);
  static int SAVE_SKIN();
  static void SAVE_SKIN(int value);  // then notifies ChangeSkin with the ID as int
  static int HAVE_NEW_SKIN();
  static void HAVE_NEW_SKIN(int value);
  static int SAVE_BOMB();
  static void SAVE_BOMB(int value);
  static int SAVE_ICE();
  static void SAVE_ICE(int value);
  static int SAVE_SUPER_BALL();
  static void SAVE_SUPER_BALL(int value);
  static int SAVE_SPEED();
  static void SAVE_SPEED(int value);
  static int SAVE_PLAYER_COUNTRY();
  static void SAVE_PLAYER_COUNTRY(int value);
  static int SAVE_LANGUAGE();
  static void SAVE_LANGUAGE(int value);
  static int SAVE_GIFT_PERCENT();
  static void SAVE_GIFT_PERCENT(int value);
  static int SAVE_GIFT_ID();
  static void SAVE_GIFT_ID(int value);
  static int SAVE_DAILY();
  static void SAVE_DAILY(int value);

  // Flags.
  static bool SAVE_RATE_5_STAR();
  static void SAVE_RATE_5_STAR(bool value);
  static bool SAVE_BONUS_MAP();
  static void SAVE_BONUS_MAP(bool value);
  static bool ISFIRSTTIME();
  static void ISFIRSTTIME(bool value);
  static bool SAVE_PLAYER_COUNTRY_CHOSEN();
  static void SAVE_PLAYER_COUNTRY_CHOSEN(bool value);

  // The coins a win owes until its flight credits them.
  static int SAVE_OWED_REWARD();
  static void SAVE_OWED_REWARD(int value);
  // Credits a reward left owed by an earlier run, once; gives the coins credited.
  static int PayOwedReward();

  // Strings.
  // A stored name longer than kPlayerNameLimit characters reads cut to it (and is stored
  // cut, with a warning).
  static std::string SAVE_PLAYER_NAME();
  static void SAVE_PLAYER_NAME(const std::string& value);
  static std::string SAVE_PLAYER_COUNTRY_STRING();
  static void SAVE_PLAYER_COUNTRY_STRING(const std::string& value);
  static std::string SAVE_TIME_DAILY();
  static void SAVE_TIME_DAILY(const std::string& value);

  // Time.Daily as a local date and time. nullopt when nothing is stored, or when the
  // stored text is malformed (reported as a warning).
  static std::optional<std::chrono::local_seconds> GetTimeDaily();
  static void SetTimeDaily(std::chrono::local_seconds time);

  // Skin ownership; skin 0 is always owned and ownership is never taken back.
  static bool GET_UNLOCK_SKIN(int id);
  static void UNLOCK_SKIN(int id);

  // Per-booster flags keyed by booster index (0 Blizzard, 1 Super Ball, 2 Super Speed).
  static bool GET_SAVE_NEW_ITEM_(int id);
  static void SAVE_NEW_ITEM_(int id);
  static bool GET_SAVE_TUT_ITEM_(int id);
  static void SAVE_TUT_ITEM_(int id);
};
