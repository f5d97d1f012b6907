/*
 * Forwards a preferences read, fallback included, to the native preferences helper.
 */
#include "services/ads/shared_prefs_string.h"

#include "services/utils/player_prefs_native.h"

std::string ReadSharedPrefsString(const std::string& key, const std::string& fallback) {
  return kw::utils::PlayerPrefsNative::GetString(key, fallback);
}
