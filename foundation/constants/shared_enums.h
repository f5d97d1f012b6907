#pragma once
// Enumerations shared across gameplay, screens and services. The numeric values
// are stored in scene data and preferences, so they must not change.

// Screen and popup kinds switched by the UI manager (8 is unused).
enum class UIType : int {
  START = 0,
  WIN = 1,
  LOSE = 2,
  SKIN = 3,
  GAME = 4,
  RATE = 5,
  SETTING = 6,
  SHOP = 7,
  NO_INTERNET = 9,
  ADS = 10,
  GIFT = 11,
  DAILY = 12,
  SPIN = 13,
  NEW = 14,
  TUTORIAL = 15,
};

enum class BoosterType : int {
  BOMB = 0,
  SNOWUP = 1,   // Super Ball
  SPEEDUP = 2,  // Super Speed
  ICE = 3,      // Blizzard
};

// Kind of melting lane; keys the melt speed table.
enum class BridgeType : int {
  NONE = 0,
  WATER = 1,
  LAVA = 2,
  POISON = 3,
  LADDER = 4,
};

// Racer posture on a lane; keys the speed-up table.
enum class MoveType : int {
  Normal = 0,
  RollTop = 1,
  Slide = 2,
  SlideBalance = 3,
};

// Bubble kinds shown over a racer.
enum class Emoji : int {
  HitByPlayer = 0,
  HitByAnimal = 1,
  HitPlayer = 2,
  Win = 3,
  Lose = 4,
  Fire = 5,
  Poison = 6,
  Water = 7,
  SlideOrFreeFall = 8,
  Santa = 9,
};

// Prize kind of a lucky-wheel segment.
enum class TypeGift : int {
  COIN = 0,
  SKIN = 1,
  BOOSTER = 2,
};
