#pragma once
// Destroys its object a set time (game time) after it starts; 0 keeps it.
#include "platform/engine/core/object.h"

class SelfDestruct : public engine::Component {
 public:
  float selfdestruct_in = 4.f;
  void Start() override;
};
