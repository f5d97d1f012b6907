#pragma once
// Character controller movement: collide and slide a standing capsule through the world.
//
// Solid colliders (not triggers, live) of other bodies and statics block the capsule.
// Ground up to the slope limit holds the capsule without sliding; steeper faces and
// walls push it sideways; ledges up to the step offset are climbed while moving
// horizontally on the ground. Long moves are cut into pieces of half the radius, so
// nothing is passed through at any speed.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/physics/collision_world.h"

namespace engine::physics {

struct ControllerCapsule {
  glm::vec3 center{0.f};
  float height = 2.f;  // caps included
  float radius = 0.5f;
};

using CollisionFlags = std::uint32_t;
inline constexpr CollisionFlags kCollidedNone = 0;
inline constexpr CollisionFlags kCollidedSides = 1;
inline constexpr CollisionFlags kCollidedAbove = 2;
inline constexpr CollisionFlags kCollidedBelow = 4;

struct ControllerMoveResult {
  glm::vec3 center{0.f};
  bool grounded = false;  // ground below within the skin width after the move
  CollisionFlags flags = kCollidedNone;
};

// self (and every collider of its body) is left out of the queries. The capsule keeps a
// hair's gap to what it touches; skinWidth is how far below it ground still counts.
ControllerMoveResult MoveCapsule(const CollisionWorld& world, ColliderId self, const ControllerCapsule& capsule,
                                 glm::vec3 delta, float stepOffset, float slopeLimitDegrees, float skinWidth,
                                 LayerMask layerMask = kAllLayers);

}  // namespace engine::physics
