#pragma once
// The track builder. (Thin for now: it remembers what it was asked to build.)
#include "platform/engine/core/object.h"

class Map : public engine::Component {
 public:
  void GenerateMap(int level);
  void GenerateBonusMap();
  int builtLevel = 0;
  bool builtBonus = false;
};
