#pragma once
// The human's movement: the joystick "movement" on world axes, smoothed towards
// PlayerSpeed times the boost and posture factors, with gravity. The ball grows with the
// step the player asked for, so pushing into a wall still grows it.
#include <glm/glm.hpp>

#include "gameplay/movement/entity_movement.h"

class PlayerMovement : public EntityMovement {
 public:
  glm::vec3 CurrentMoveVelocity{0.f};
  glm::vec3 MoveDampVelocity{0.f};
  float MoveSmoothTime = 0.05f;

  static constexpr const char* kJoystick = "movement";
  static constexpr float kTurnRate = 20.f;

  bool UpdateMovement(float& distance) override;
  void Jump(bool jump) override { beingPushed = jump; }
  void StopMove() override;
};
