#pragma once
// Chooses the locale at start-up (the stored one, or on first run the localization
// system's own choice, which is then stored), changes it on request, and on first
// run derives the two-letter country code from the system language.
#include <string>

#include "foundation/singleton/singleton.h"
#include "platform/engine/routine/routine.h"

class LocalizeManager : public ZorvSingleton<LocalizeManager> {
 public:
  // The locales at these list positions use the Chinese-script fonts.
  static constexpr int kChineseSimplifiedIndex = 5;
  static constexpr int kChineseTraditionalIndex = 6;

  // Font assets (names, see content/fonts.json): interface, 3D world, outlined, ads.
  std::string uiNormal = "Frost UI";
  std::string _3DNormal = "Frost World";
  std::string outlinedNormal = "Frost Outline";
  std::string adsNormal = "Frost Ads";
  std::string uiCN = "Frost UI CJK";
  std::string _3DCN = "Frost World CJK";
  std::string outlinedCN = "Frost Outline CJK";
  std::string adsCN = "Frost Ads CJK";

  bool IsChanging = false;

  // Ignored while a change is running.
  void ChangeLocale(int localeId);

  // The code of Player.Country.String for a system language ("French" -> "FR").
  static std::string CountryCodeFor(const std::string& systemLanguage);
  static bool UsesChineseFonts(int localeIndex) {
    return localeIndex == kChineseSimplifiedIndex || localeIndex == kChineseTraditionalIndex;
  }

  void Awake() override;
  void Start() override;

 private:
  engine::Routine IEChangeLocale(int localeId);
  void DeriveCountryCode();
};
