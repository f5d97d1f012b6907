/*
 * Stores the downward ray's result in IsGrounded, which keeps that answer until CheckGround runs
 * again.
 */
#include "gameplay/snowball/snowball_raycast.h"

#include "platform/engine/physics/physics.h"

void SnowballRaycast::CheckGround() {
  const glm::vec3 origin = transform().position() + glm::vec3(0.f, kLift, 0.f);
  IsGrounded = engine::Physics::Raycast(origin, {0.f, -1.f, 0.f}, kLength, layerRaycast);
}
