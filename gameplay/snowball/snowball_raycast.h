#pragma once
// The ball's ground probe: a short ray straight down from just above the probe.
#include "gameplay/entity/entity.h"

class SnowballRaycast : public Entity {
 public:
  int layerRaycast = 0;  // the ground layers
  bool IsGrounded = false;

  static constexpr float kLift = 0.01f;
  static constexpr float kLength = 5.f;

  void CheckGround();
};
