/*
 * Gives the literal strings that name stored preferences, sound clips and analytics events, so
 * that code in different layers can share one spelling. The constants are pointers to string
 * literals, which live for the whole run, so a caller may keep one without copying it. Numbered or
 * named families share a prefix constant, and Suffixed joins prefix and suffix into a new string
 * that the caller owns.
 */
#pragma once
// String constants shared by every layer: preference keys, sound clip names and
// analytics event names. A name ending in "_" takes a suffix (see Suffixed).
#include <array>
#include <string>
#include <string_view>

// The members are all static, so no object is needed. Compare entries as text, for example through
// std::string_view: == on two const char* compares addresses.
struct StringConst {
  // Format of the stored daily-claim time.
  static constexpr const char* DATE_TIME_STRING_FORMAT = "yyyy-MM-dd HH:mm";

  // Preference keys. Unlock.Skin, Save.New.Item. and Save.Tut.Item. are prefixes
  // followed by the decimal item ID.
  static constexpr const char* SAVE_SOUND_EFFECT_VOLUME = "SFX.Volume";
  // Saved data depends on the string, not on the constant's name. Changing the string leaves a
  // value saved under the old key unread; renaming the constant does not affect saved data.
  static constexpr const char* SAVE_MUSIC_VOLUME = "Music.Volume";
  static constexpr const char* SAVE_VIDEO_VOLUME = "Video.Volume";
  static constexpr const char* SAVE_MUTE_MUSIC = "Mute.Music";
  static constexpr const char* SAVE_MUTE_SOUND_EFFECT = "Mute.SFX";
  static constexpr const char* SAVE_DISABLE_HAPTIC = "Disable.Haptic";
  static constexpr const char* SAVE_MONEY = "Money";
  static constexpr const char* SAVE_FREE_SPIN = "Free.Spin";
  static constexpr const char* SAVE_TIME_SPIN = "Time.Spin";
  static constexpr const char* SAVE_PLAYER_NAME = "Player.Name";
  static constexpr const char* SAVE_LEVEL = "Level";
  // A key of its own beside "Level". It joins its parts with an underscore where the other
  // multi-part keys use dots.
  static constexpr const char* SAVE_LEVEL_FB = "Level_FB";
  static constexpr const char* SAVE_RATE_5_STAR = "Rate";
  // This prefix ends without a dot, unlike the other two item prefixes, so ID 7 gives
  // "Unlock.Skin7". The constant's name also lacks the trailing underscore that marks the others.
  // Adding a dot would move every item to a new key and leave the saved entries unread.
  static constexpr const char* SAVE_UNLOCK_SKIN = "Unlock.Skin";
  static constexpr const char* SAVE_SKIN = "Skin";
  // Also a preference key, although its name lacks the SAVE_ start; ISFIRSTTIME is the other such
  // case.
  static constexpr const char* HAVE_NEW_SKIN = "Have.New.Skin";
  static constexpr const char* SAVE_BOMB = "Bomb";
  static constexpr const char* SAVE_ICE = "Ice";
  static constexpr const char* SAVE_SUPER_BALL = "Super.Ball";
  static constexpr const char* SAVE_SPEED = "Speed";
  static constexpr const char* SAVE_BONUS_MAP = "Bonus.Map";
  static constexpr const char* SAVE_PLAYER_COUNTRY = "Player.Country";
  // Written out in full rather than built from SAVE_PLAYER_COUNTRY, so a change to that key does
  // not carry over to this one.
  static constexpr const char* SAVE_PLAYER_COUNTRY_STRING = "Player.Country.String";
  // 1 once the player picked a flag himself: the country's flag is then no longer used.
  static constexpr const char* SAVE_PLAYER_COUNTRY_CHOSEN = "Player.Country.Chosen";
  // The string has a "Player." part that the constant's name omits.
  static constexpr const char* SAVE_LANGUAGE = "Player.Language";
  static constexpr const char* SAVE_GIFT_PERCENT = "Gift.Percent";
  static constexpr const char* SAVE_GIFT_ID = "Gift.ID";
  static constexpr const char* SAVE_DAILY = "Daily";
  static constexpr const char* SAVE_TIME_DAILY = "Time.Daily";
  static constexpr const char* ISFIRSTTIME = "Is.First.Time";
  // The closing dot is part of the value, so the ID follows directly: Suffixed(SAVE_NEW_ITEM_, 2)
  // gives "Save.New.Item.2".
  static constexpr const char* SAVE_NEW_ITEM_ = "Save.New.Item.";
  static constexpr const char* SAVE_TUT_ITEM_ = "Save.Tut.Item.";
  // Coins of a win not yet credited, stored with the level advance so that a game ended
  // before the credit pays them at the next start.
  static constexpr const char* SAVE_OWED_REWARD = "Owed.Reward";

  // Sound clip names. For arrays the caller picks one entry per play.
  static constexpr const char* SOUND_CLICK = "ui_tap";
  static constexpr const char* SOUND_BUY = "ui_buy";
  static constexpr const char* SOUND_ERROR = "ui_error";
  static constexpr const char* SOUND_BGM = "bgm_game";
  // Clip names follow no single pattern: some use hyphens, some underscores, some spaces or
  // capitals. Copy them exactly instead of deriving one from its constant.
  static constexpr const char* SOUND_JINGLE_BELL = "jingle-bells";
  static constexpr const char* SOUND_321 = "countdown";
  static constexpr const char* SOUND_SKILL_BLIZZARD = "skill_blizzard";
  static constexpr const char* SOUND_SKILL_SPEED = "skill_speed";
  static constexpr const char* SOUND_SKILL_SLOW = "skill_slow";
  // Indices run from 0 to 2 while the names count from 1, so index 0 is "SFX_Boing_Bounce_1".
  static constexpr std::array<const char*, 3> SOUND_SNOWBALL_BOUNCE = {
      "SFX_Boing_Bounce_1", "SFX_Boing_Bounce_2", "SFX_Boing_Bounce_3"};
  // A space, not an underscore, precedes the number. Index i holds the name numbered i + 1, so the
  // last one, index 7, is "walk 8".
  static constexpr std::array<const char*, 8> SOUND_WALK = {
      "walk 1", "walk 2", "walk 3", "walk 4", "walk 5", "walk 6", "walk 7", "walk 8"};
  static constexpr const char* SOUND_SNOWBALL_DECREASE = "snowSfx";
  static constexpr const char* SOUND_SNOWBALL_HIT = "snowball_hit";
  static constexpr const char* SOUND_PLAYER_KICK = "player_kick";
  static constexpr const char* SOUND_UNLOCK_SKIN = "ChestSkin";
  static constexpr const char* SOUND_WIN = "game_win";
  static constexpr const char* SOUND_LOSE = "game_fail";
  static constexpr const char* SOUND_SPAWN_COIN = "coin_spawn";
  static constexpr const char* SOUND_COLLECT_COIN = "coin_collect";
  static constexpr const char* SOUND_ANIMAL_BITE = "animal_bite";
  static constexpr const char* SOUND_CONFETTI = "ConfettiPop";
  static constexpr const char* SOUND_ELEVATOR_LOOP = "elevator_loop";
  static constexpr const char* SOUND_MINECART_LOOP = "minecart_loop";
  static constexpr const char* SOUND_PLAYER_SLIDE = "player_slide";
  static constexpr const char* SOUND_MONSTER_ROAR = "monster_roar";
  static constexpr const char* SOUND_CANNON = "cannon-shot";
  static constexpr const char* SOUND_PARAGLIDING = "paragliding";
  static constexpr const char* SOUND_FREE_FALL = "player_freefall";
  static constexpr const char* SOUND_LANDING = "player_landing";
  static constexpr const char* SOUND_OH_NO = "oh_no";
  static constexpr const char* SOUND_SPIN = "spin";
  static constexpr const char* SOUND_GIFT = "S_Gift";
  static constexpr const char* SOUND_BOX_REWARD = "SFX_Box_Reward";
  // The arrays differ in length, so take the range for a pick from size(). A fourth entry here
  // needs the size raised to 4, or the code does not compile; raising the size without adding an
  // entry leaves a null pointer at the end.
  static constexpr std::array<const char*, 3> SOUND_ICE_PICK = {
      "ice_pick_1", "ice_pick_2", "ice_pick_3"};
  static constexpr const char* SOUND_HOOK_SHOT = "hook_shot";

  // Analytics event names; each value equals its name.
  static constexpr const char* PLAY_LEVEL_LEVEL_ = "PLAY_LEVEL_LEVEL_";
  // The doubled LEVEL belongs to the name: level 5 gives "START_LEVEL_LEVEL_5".
  static constexpr const char* START_LEVEL_LEVEL_ = "START_LEVEL_LEVEL_";
  // Without a trailing underscore the name is complete and takes no suffix.
  static constexpr const char* SHOW_INTER = "SHOW_INTER";
  static constexpr const char* SHOW_REWARD = "SHOW_REWARD";
  static constexpr const char* GAME_WIN_LEVEL_ = "GAME_WIN_LEVEL_";
  static constexpr const char* GAME_LOSE_LEVEL_ = "GAME_LOSE_LEVEL_";
  static constexpr const char* GAME_PASS_LEVEL_ = "GAME_PASS_LEVEL_";
  static constexpr const char* GAME_MULTIPLY_PLATFORM_ = "GAME_MULTIPLY_PLATFORM_";
  static constexpr const char* GAME_INTERACT_HITNPC = "GAME_INTERACT_HITNPC";
  static constexpr const char* GAME_INTERACT_FALLNPC = "GAME_INTERACT_FALLNPC";
  static constexpr const char* GAME_INTERACT_FALLPET = "GAME_INTERACT_FALLPET";
  static constexpr const char* POPUP_CONNECTION = "POPUP_CONNECTION";
  static constexpr const char* BUTTON_SETTING = "BUTTON_SETTING";
  static constexpr const char* BUTTON_SKIN = "BUTTON_SKIN";
  static constexpr const char* BUTTON_SHOP = "BUTTON_SHOP";
  static constexpr const char* BUTTON_SPIN = "BUTTON_SPIN";
  static constexpr const char* BUTTON_FLAG = "BUTTON_FLAG";
  static constexpr const char* BUTTON_NAME = "BUTTON_NAME";
  static constexpr const char* REWARD_COINS = "REWARD_COINS";
  static constexpr const char* REWARD_MULTIPLY = "REWARD_MULTIPLY";
  // The prefix already ends with the separator, so a suffix that began with an underscore would
  // double it.
  static constexpr const char* REWARD_SKIN_SKIN_ = "REWARD_SKIN_SKIN_";
  static constexpr const char* REWARD_SIZE_MAIN = "REWARD_SIZE_MAIN";
  // A complete name, not the prefix of REWARD_SIZE_MAIN or REWARD_SIZE_SHOP; the three are
  // separate events.
  static constexpr const char* REWARD_SIZE = "REWARD_SIZE";
  static constexpr const char* REWARD_ICE = "REWARD_ICE";
  static constexpr const char* REWARD_SPEED = "REWARD_SPEED";
  static constexpr const char* REWARD_SIZE_SHOP = "REWARD_SIZE_SHOP";
  static constexpr const char* REWARD_ICE_SHOP = "REWARD_ICE_SHOP";
  static constexpr const char* REWARD_SPEED_SHOP = "REWARD_SPEED_SHOP";
  static constexpr const char* USE_SIZE = "USE_SIZE";
  static constexpr const char* USE_ICE = "USE_ICE";
  static constexpr const char* USE_SPEED = "USE_SPEED";
  static constexpr const char* BUY_SIZE = "BUY_SIZE";
  static constexpr const char* BUY_ICE = "BUY_ICE";
  static constexpr const char* BUY_SPEED = "BUY_SPEED";
  static constexpr const char* BUY_SKIN_SKIN_ = "BUY_SKIN_SKIN_";
  static constexpr const char* REWARD_DAILY_ = "REWARD_DAILY_";
  static constexpr const char* CLAIM_DAILY_DAY_ = "CLAIM_DAILY_DAY_";
  static constexpr const char* SPIN_FREE = "SPIN_FREE";
  static constexpr const char* SPIN_REWARD = "SPIN_REWARD";

  // name followed by the decimal number, e.g. ("GAME_WIN_LEVEL_", 12) -> "GAME_WIN_LEVEL_12".
  static std::string Suffixed(std::string_view name, int number);
  // name followed by a text, e.g. a skin cell's object name.
  static std::string Suffixed(std::string_view name, std::string_view text);
  // name, first number, "_", second number: ("GAME_PASS_LEVEL_", 3, 2) -> "GAME_PASS_LEVEL_3_2".
  static std::string Suffixed(std::string_view name, int first, int second);
};
