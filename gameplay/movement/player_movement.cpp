/*
 * Moves the human's racer from the joystick. Each frame applies gravity, eases the velocity toward
 * the stick's target, moves the controller and turns the racer to face his step. The eased
 * velocity is kept between frames, so he glides to a stop when the stick is released.
 */
#include "gameplay/movement/player_movement.h"

#include <limits>

#include "foundation/constants/global_values.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/input/joystick.h"
#include "platform/engine/math/math_ext.h"

bool PlayerMovement::UpdateMovement(float& distance) {
  distance = 0.f;
  if (!CanMove) return false;
  const float dt = engine::Time::deltaTime();
  ProbeAndGravity();
  MoveController(playerVelocity * dt);
  if (beingPushed) return false;

  const auto& stick = engine::Joystick::Get(kJoystick);
  // On a lane floor only forward and backward count.
  const float h = MoveOnBridge() ? 0.f : stick.Horizontal();
  const float v = stick.Vertical();
  const glm::vec3 target =
      glm::vec3(h, 0.f, v) * GlobalValues::PlayerSpeed * (boostSpeed() ? 2.f : 1.f) * GlobalValues::SpeedUp(CurrentMoveType);
  CurrentMoveVelocity = engine::math::SmoothDamp(CurrentMoveVelocity, target, MoveDampVelocity, MoveSmoothTime,
                                                 std::numeric_limits<float>::infinity(), dt);
  const glm::vec3 step = CurrentMoveVelocity * dt;
  MoveController(step);
  distance = glm::length(step);
  // The squared length is compared, so steps under 0.00001 units count as standing still and never
  // reach LookRotation, which needs a direction.
  if (glm::dot(step, step) < 1e-10f) return false;

  engine::Transform& t = transform();
  const glm::quat look = engine::math::LookRotation(step, {0.f, 1.f, 0.f}, t.rotation());
  // Turns by a share of the remaining angle, dt * kTurnRate, so the turn slows as he nears the new
  // heading.
  t.SetRotation(engine::math::Slerp(t.rotation(), look, dt * kTurnRate));
  return true;
}

void PlayerMovement::StopMove() {
  CanMove = false;
  if (auto p = player())
    if (p->snowball) p->snowball->IsRolling = false;
}
