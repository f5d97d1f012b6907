/*
 * Turns a locale name, given or found in the environment, into a language name such as
 * "ChineseSimplified". The environment reader takes the first variable with a usable value and
 * hands it to the name parser. That one strips the character set, splits the language from its
 * region or script and looks it up in a fixed table. No setting gives "English", an unlisted
 * language "Unknown".
 */
#include "platform/engine/localization/system_language.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace engine {

namespace {

std::string Lower(std::string_view text) {
  std::string out;
  // tolower is undefined for negative char values, hence the cast to unsigned char.
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const std::map<std::string, std::string>& Languages() {
  // Several codes can share one name: "iw" is the older code for "he", and "nb", "nn" and "no" all
  // read as Norwegian.
  static const std::map<std::string, std::string> table = {
      {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
      {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
      {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
      {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},     {"el", "Greek"},
      {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},
      {"is", "Icelandic"},  {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},
      {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},
      {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
      {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sr", "SerboCroatian"},
      {"hr", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
      {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
      {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
  };
  return table;
}

}  // namespace

std::string SystemLanguageFromLocaleName(std::string_view localeName) {
  // Drop the character set and the modifier: "zh_TW.UTF-8@stroke" -> "zh_TW".
  std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "English";
  const size_t cut = name.find_first_of("_-");
  const std::string language = Lower(name.substr(0, cut));
  // npos + 1 wraps to 0, so without the test a plain "fr" would become its own region.
  const std::string rest = cut == std::string_view::npos ? "" : Lower(name.substr(cut + 1));
  if (language == "zh") {
    // "zh_HK" leaves "hk" and "zh-Hant-HK" leaves "hant-hk", both traditional; plain "zh" and
    // "zh_CN" come out simplified.
    const bool traditional = rest == "tw" || rest == "hk" || rest == "mo" || rest.rfind("hant", 0) == 0;
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  auto it = Languages().find(language);
  return it == Languages().end() ? "Unknown" : it->second;
}

std::string SystemLanguageFromEnvironment() {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string_view text = value;
    text = text.substr(0, text.find(':'));  // LANGUAGE is a preference list
    // "fr:de" reads as "fr"; a list that starts with a colon leaves nothing, and the next variable
    // is tried.
    if (!text.empty()) return SystemLanguageFromLocaleName(text);
  }
  return "English";
}

}  // namespace engine
