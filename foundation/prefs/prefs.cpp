/*
 * Reads and writes the player's saved values through PlayerPrefs, keeping no copy in memory, so
 * each getter sees the latest stored value. Most values pass straight through, while coins, level,
 * owed reward, player name and daily time add checks on top. A level or name that breaks its rule
 * is corrected in the store as it is read. Coin and skin writes also notify observers, so code
 * changing them should use the setters here and not the store directly.
 */
#include "foundation/prefs/prefs.h"

#include <any>

#include "foundation/constants/observer_key.h"
#include "foundation/constants/string_const.h"
#include "foundation/events/observer.h"
#include "foundation/prefs/date_time_text.h"
#include "foundation/prefs/saturating.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"

using engine::PlayerPrefs;

namespace {

int GetInt(const char* key, int def) { return PlayerPrefs::GetInt(key, def); }
void SetInt(const char* key, int value) { PlayerPrefs::SetInt(key, value); }

// The default goes through the same comparison as a stored value, so a default of 1 reads as true
// and 0 as false.
bool GetFlag(const std::string& key, int def) { return PlayerPrefs::GetInt(key, def) == 1; }
void SetFlag(const std::string& key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

std::string ItemKey(const char* prefix, int id) { return StringConst::Suffixed(prefix, id); }

}  // namespace

// Plain integers: getter with the default, setter writing through.
#define FROSTROLL_PREFS_INT(NAME)                                                     \
  int Prefs::NAME() { return GetInt(StringConst::NAME, Default::NAME); }              \
  void Prefs::NAME(int value) { SetInt(StringConst::NAME, value); }

// Each line defines a getter and a setter overload. The one name picks both the key in StringConst
// and the value in Default, so it must exist in both. These setters notify nobody.
FROSTROLL_PREFS_INT(SAVE_FREE_SPIN)
FROSTROLL_PREFS_INT(SAVE_TIME_SPIN)
FROSTROLL_PREFS_INT(SAVE_LEVEL_FB)
FROSTROLL_PREFS_INT(HAVE_NEW_SKIN)
FROSTROLL_PREFS_INT(SAVE_BOMB)
FROSTROLL_PREFS_INT(SAVE_ICE)
FROSTROLL_PREFS_INT(SAVE_SUPER_BALL)
FROSTROLL_PREFS_INT(SAVE_SPEED)
FROSTROLL_PREFS_INT(SAVE_PLAYER_COUNTRY)
FROSTROLL_PREFS_INT(SAVE_LANGUAGE)
FROSTROLL_PREFS_INT(SAVE_GIFT_PERCENT)
FROSTROLL_PREFS_INT(SAVE_GIFT_ID)
FROSTROLL_PREFS_INT(SAVE_DAILY)
FROSTROLL_PREFS_INT(SAVE_OWED_REWARD)

#undef FROSTROLL_PREFS_INT

int Prefs::SAVE_MONEY() { return GetInt(StringConst::SAVE_MONEY, Default::SAVE_MONEY); }

// Stores before notifying, so an observer that reads SAVE_MONEY() in response gets the new total.
void Prefs::SAVE_MONEY(int value) {
  SetInt(StringConst::SAVE_MONEY, value);
  Observer::Instance().Notify(ObserverKey::MoneyChange);
}

// Goes through the setter, so crediting notifies too. With 2147483000 stored, adding 1000 gives
// 2147483647.
void Prefs::AddMoney(int coins) { SAVE_MONEY(saturating::Add(SAVE_MONEY(), coins)); }

bool Prefs::SpendMoney(int price) {
  // A negative price would add coins: 100 - (-50) is 150.
  if (price < 0) {
    engine::Debug::LogWarning("Prefs: a price of " + std::to_string(price) + " coins is not one to pay");
    return false;
  }
  const int money = SAVE_MONEY();
  // Past this test 0 <= price <= money, so the subtraction can neither overflow nor go below 0. A
  // price of 0 succeeds unless the stored coins are negative, and it still notifies.
  if (money < price) return false;
  SAVE_MONEY(money - price);
  return true;
}

int Prefs::SAVE_LEVEL() {
  const int stored = GetInt(StringConst::SAVE_LEVEL, Default::SAVE_LEVEL);
  if (stored >= 1) return stored;
  engine::Debug::LogWarning("Prefs: stored level " + std::to_string(stored) + " is not a level; it reads as 1");
  // Writing the correction back keeps the next read from warning again.
  SetInt(StringConst::SAVE_LEVEL, 1);
  return 1;
}
// Stores the value as given; one below 1 is corrected by the next read.
void Prefs::SAVE_LEVEL(int value) { SetInt(StringConst::SAVE_LEVEL, value); }
// Starts from the corrected level, so a stored -3 advances to 2, not -2.
void Prefs::AdvanceLevel() { SAVE_LEVEL(saturating::Add(SAVE_LEVEL(), 1)); }

int Prefs::PayOwedReward() {
  const int owed = SAVE_OWED_REWARD();
  if (owed == 0) return 0;
  // The debt is cleared before the coins are added. A stop between the two steps can then lose the
  // reward but not pay it twice, and an observer that calls back in here during the coin
  // notification finds nothing owed. With 50 owed and 20 coins stored, the debt becomes 0, the
  // coins 70 and the result 50.
  SAVE_OWED_REWARD(0);
  if (owed < 0) {
    engine::Debug::LogWarning("Prefs: an owed reward of " + std::to_string(owed) + " coins is not one; cleared");
    return 0;
  }
  AddMoney(owed);
  return owed;
}

int Prefs::SAVE_SKIN() { return GetInt(StringConst::SAVE_SKIN, Default::SAVE_SKIN); }

void Prefs::SAVE_SKIN(int value) {
  SetInt(StringConst::SAVE_SKIN, value);
  // std::any_cast needs the exact type, so observers must take the ID out as int.
  Observer::Instance().Notify(ObserverKey::ChangeSkin, std::any(value));
}

bool Prefs::SAVE_RATE_5_STAR() { return GetFlag(StringConst::SAVE_RATE_5_STAR, Default::SAVE_RATE_5_STAR); }
void Prefs::SAVE_RATE_5_STAR(bool value) { SetFlag(StringConst::SAVE_RATE_5_STAR, value); }
bool Prefs::SAVE_BONUS_MAP() { return GetFlag(StringConst::SAVE_BONUS_MAP, Default::SAVE_BONUS_MAP); }
void Prefs::SAVE_BONUS_MAP(bool value) { SetFlag(StringConst::SAVE_BONUS_MAP, value); }
bool Prefs::SAVE_PLAYER_COUNTRY_CHOSEN() {
  return GetFlag(StringConst::SAVE_PLAYER_COUNTRY_CHOSEN, Default::SAVE_PLAYER_COUNTRY_CHOSEN);
}
void Prefs::SAVE_PLAYER_COUNTRY_CHOSEN(bool value) { SetFlag(StringConst::SAVE_PLAYER_COUNTRY_CHOSEN, value); }
bool Prefs::ISFIRSTTIME() { return GetFlag(StringConst::ISFIRSTTIME, Default::ISFIRSTTIME); }
void Prefs::ISFIRSTTIME(bool value) { SetFlag(StringConst::ISFIRSTTIME, value); }

std::string Prefs::SAVE_PLAYER_NAME() {
  std::string name = PlayerPrefs::GetString(StringConst::SAVE_PLAYER_NAME, Default::SAVE_PLAYER_NAME);
  // Count characters as UTF-8 lead bytes; cut before the first one past the limit.
  size_t characters = 0, cut = 0;
  for (; cut < name.size(); ++cut) {
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts a multi-byte character
    // once and never cuts inside it.
    if ((static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) continue;
    // Compares the count before this character is added, so the loop stops on the first byte of
    // the 17th. Twenty ASCII letters stop at cut 16, while sixteen two-byte characters run to the
    // end at 32 and stay whole.
    if (characters++ == kPlayerNameLimit) break;
  }
  if (cut >= name.size()) return name;
  engine::Debug::LogWarning("Prefs: the stored player name has more than " + std::to_string(kPlayerNameLimit) +
                            " characters; cut to them");
  name.resize(cut);
  // Storing the cut name means the next read fits and gives no warning.
  SAVE_PLAYER_NAME(name);
  return name;
}
void Prefs::SAVE_PLAYER_NAME(const std::string& value) {
  PlayerPrefs::SetString(StringConst::SAVE_PLAYER_NAME, value);
}
std::string Prefs::SAVE_PLAYER_COUNTRY_STRING() {
  return PlayerPrefs::GetString(StringConst::SAVE_PLAYER_COUNTRY_STRING, Default::SAVE_PLAYER_COUNTRY_STRING);
}
void Prefs::SAVE_PLAYER_COUNTRY_STRING(const std::string& value) {
  PlayerPrefs::SetString(StringConst::SAVE_PLAYER_COUNTRY_STRING, value);
}
std::string Prefs::SAVE_TIME_DAILY() {
  return PlayerPrefs::GetString(StringConst::SAVE_TIME_DAILY, Default::SAVE_TIME_DAILY);
}
void Prefs::SAVE_TIME_DAILY(const std::string& value) {
  PlayerPrefs::SetString(StringConst::SAVE_TIME_DAILY, value);
}

std::optional<std::chrono::local_seconds> Prefs::GetTimeDaily() {
  const std::string text = SAVE_TIME_DAILY();
  // Empty text counts as unset and returns before the parser, which would reject it and cause a
  // warning.
  if (text.empty()) return std::nullopt;
  auto parsed = ParseDateTime(text);
  if (!parsed) {
    engine::Debug::LogWarning(std::string("Prefs: \"") + StringConst::SAVE_TIME_DAILY + "\" holds \"" + text +
                              "\", expected " + StringConst::DATE_TIME_STRING_FORMAT + "; treating it as unset");
  }
  return parsed;
}

// The text form has no seconds, so 08:15:42 is read back as 08:15:00.
void Prefs::SetTimeDaily(std::chrono::local_seconds time) { SAVE_TIME_DAILY(FormatDateTime(time)); }

bool Prefs::GET_UNLOCK_SKIN(int id) {
  // Answered without the store, so skin 0 needs no unlock written for it.
  if (id == 0) return true;
  return GetFlag(ItemKey(StringConst::SAVE_UNLOCK_SKIN, id), Default::SAVE_UNLOCK_SKIN);
}
void Prefs::UNLOCK_SKIN(int id) { SetFlag(ItemKey(StringConst::SAVE_UNLOCK_SKIN, id), true); }

bool Prefs::GET_SAVE_NEW_ITEM_(int id) {
  return GetFlag(ItemKey(StringConst::SAVE_NEW_ITEM_, id), Default::SAVE_NEW_ITEM_);
}
// Takes an ID and no value: the flag can only be raised, and a repeated call writes the same 1
// again.
void Prefs::SAVE_NEW_ITEM_(int id) { SetFlag(ItemKey(StringConst::SAVE_NEW_ITEM_, id), true); }
bool Prefs::GET_SAVE_TUT_ITEM_(int id) {
  return GetFlag(ItemKey(StringConst::SAVE_TUT_ITEM_, id), Default::SAVE_TUT_ITEM_);
}
void Prefs::SAVE_TUT_ITEM_(int id) { SetFlag(ItemKey(StringConst::SAVE_TUT_ITEM_, id), true); }
