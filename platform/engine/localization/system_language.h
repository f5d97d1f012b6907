#pragma once
// The platform's language setting as the game reads it: names such as "English",
// "French", "ChineseSimplified", "Norwegian" or "Unknown". On a desktop host it comes
// from the POSIX locale variables; the app stores it in Application::systemLanguage.
#include <string>
#include <string_view>

namespace engine {

// From a POSIX locale name ("fr_FR.UTF-8", "zh_TW", "pt-BR", "nb"). "C", "POSIX" and an
// empty name read as "English"; a language the game does not know reads "Unknown".
std::string SystemLanguageFromLocaleName(std::string_view localeName);

// From LANGUAGE (its first entry), then LC_ALL, LC_MESSAGES and LANG: the first one set.
std::string SystemLanguageFromEnvironment();

}  // namespace engine
