/*
 * Loads the stored locale index at start-up, applies it through a coroutine and fills in the
 * country code once. Start and ChangeLocale both lead to IEChangeLocale, and IsChanging keeps a
 * second change from starting while one waits. The index -1 means that no locale has been stored.
 */
#include "foundation/localization/localize_manager.h"

#include <map>

#include "foundation/prefs/prefs.h"
#include "platform/engine/app/application.h"
#include "platform/engine/localization/localization.h"

void LocalizeManager::Awake() {
  dontDestroyOnLoad = true;
  ZorvSingleton::Awake();
}

void LocalizeManager::Start() {
  const int stored = Prefs::SAVE_LANGUAGE();
  if (!IsChanging) StartCoroutine(IEChangeLocale(stored));
  DeriveCountryCode();
}

void LocalizeManager::ChangeLocale(int localeId) {
  if (IsChanging) return;
  StartCoroutine(IEChangeLocale(localeId));
}

engine::Routine LocalizeManager::IEChangeLocale(int localeId) {
  IsChanging = true;
  auto& settings = engine::LocalizationSettings::Get();
  auto init = settings.InitializationOperation();
  auto ready = [init] { return init->isDone(); };
  co_await engine::WaitUntil(ready);
  const auto& locales = settings.locales();
  // With -1 the system's own selection is looked up by code and its position stored: second in the
  // list gives 1. With no match -1 is stored, so the next start searches again.
  if (localeId == -1) {
    int position = -1;
    if (const engine::Locale* chosen = settings.SelectedLocale())
      for (size_t i = 0; i < locales.size(); ++i)
        if (locales[i].code == chosen->code) {
          position = static_cast<int>(i);
          break;
        }
    Prefs::SAVE_LANGUAGE(position);
  } else {
    settings.SetSelectedLocale(localeId);  // an index outside the list selects nothing
  }
  IsChanging = false;
}

std::string LocalizeManager::CountryCodeFor(const std::string& systemLanguage) {
  static const std::map<std::string, std::string> codes = {
      {"Chinese", "CN"},   {"ChineseSimplified", "CN"}, {"ChineseTraditional", "CN"}, {"Czech", "CZ"},
      {"Danish", "DK"},    {"Dutch", "NL"},             {"English", "GB"},            {"Finnish", "FI"},
      {"French", "FR"},    {"Greek", "GR"},             {"Indonesian", "ID"},         {"Italian", "IT"},
      {"Japanese", "JP"},  {"Korean", "KR"},            {"Norwegian", "BV"},          {"Russian", "RU"},
      {"Spanish", "ES"},   {"Swedish", "SE"},           {"Thai", "TH"},               {"Turkish", "TR"},
      {"Ukrainian", "UA"}, {"Vietnamese", "VN"},
  };
  // Spaces are dropped so that "Chinese Simplified" finds the key "ChineseSimplified"; the match
  // is case-sensitive, and an unlisted language gives "UN".
  std::string key;
  for (char c : systemLanguage)
    if (c != ' ') key += c;
  auto it = codes.find(key);
  return it == codes.end() ? "UN" : it->second;
}

void LocalizeManager::DeriveCountryCode() {
  // A code already stored is kept, even "UN" or one from an earlier system language.
  if (!Prefs::SAVE_PLAYER_COUNTRY_STRING().empty()) return;
  Prefs::SAVE_PLAYER_COUNTRY_STRING(CountryCodeFor(engine::Application::Get().systemLanguage));
}
