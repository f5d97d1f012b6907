#include "services/ads/shared_prefs_string.h"

#include "platform/sdk/consent/consent_sdk.h"

// The consent SDK keeps its strings in the platform's shared preferences; until the
// native reader is built they are read from the SDK's store directly.
std::string ReadSharedPrefsString(const std::string& key, const std::string& fallback) {
  return sdk::ConsentSdk::Get().StoredString(key, fallback);
}
