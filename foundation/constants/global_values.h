#pragma once
// Gameplay tuning shared across the race: bot names, speeds, growth rates,
// booster price and the posture and melt factor tables.
#include <array>

#include "foundation/constants/shared_enums.h"

struct GlobalValues {
  // Bot display names; a bot's label picks one at random.
  static constexpr std::array<const char*, 63> PlayerName = {
      "Acacia",  "Alethea", "Amity",   "Anh",      "Aurora",    "Beatrice", "Bliss",  "Clover",
      "Destiny", "Eden",    "Edwina",  "Farah",    "Fiona",     "Gemma",    "Gwen",   "Hazel",
      "Helen",   "Hilary",  "Irene",   "Joy",      "Kerenza",   "Lila",     "Luna",   "Nova",
      "Oralie",  "Phoenix", "Seraphina", "Selena", "Sophia",    "Vera",     "Victoria", "Arthur",
      "Archie",  "Beckham", "Benny",   "Cartier",  "Corbin",    "Elias",    "Finn",   "George",
      "Henry",   "Liam",    "Long",    "Leo",      "Luca",      "Minh",     "Nathan", "Oliver",
      "Otis",    "Ronnie",  "Saint",   "Silas",    "William",   "Zane",     "David",  "John",
      "Jeff",    "Martin",  "Mark",    "Steven",   "Jenny",     "Rose",     "Zed"};

  static constexpr float PlayerSpeed = 6.f;
  static constexpr float BotSpeed = 5.f;
  // Factor of a bot's ball growth rate on every level.
  static constexpr float BotSnowballRate = 0.8f;
  // Further bot growth factor on levels 1, 2 and 3 (index level - 1).
  static constexpr std::array<float, 3> threeFirstLevelBotRate = {0.7f, 0.8f, 0.9f};
  static constexpr int BoosterPrice = 1000;

  // threeFirstLevelBotRate for levels 1 to 3, 1 for every other level.
  static float FirstLevelsBotRate(int level);

  // How fast a ball melts into a bridge or ladder of this kind.
  // An unknown kind is reported and yields 1.5.
  static float MeltSpeed(BridgeType type);
  // Speed factor of a posture. An unknown posture is reported and yields 1.
  static float SpeedUp(MoveType type);
};
