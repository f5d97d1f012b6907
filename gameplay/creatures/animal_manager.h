#pragma once
// Animals and other creatures of the track. (Thin for now.)
#include "platform/engine/core/object.h"

class AnimalManager : public engine::Component {
 public:
  void StartMove() { moving = true; }
  void UpdateAnimalsAndNPCs() { ++updates; }
  bool moving = false;
  long updates = 0;
};
