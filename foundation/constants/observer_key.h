#pragma once
// Topic names of the event bus; each value equals its name.

struct ObserverKey {
  static constexpr const char* MoneyChange = "MoneyChange";
  static constexpr const char* ChangeSkin = "ChangeSkin";
  static constexpr const char* RemoveAnimal = "RemoveAnimal";
  static constexpr const char* CoinBonusMap = "CoinBonusMap";
  static constexpr const char* SlideToTab = "SlideToTab";
};
