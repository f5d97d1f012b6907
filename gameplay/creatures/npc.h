#pragma once
// The pooled base of the creatures that are not animals (the laser doll): updated once a
// frame while the race plays, after the animals.
#include "foundation/pool/poolable.h"

class NPC : public ItemPool {
 public:
  virtual void UpdateNPC() {}
};
