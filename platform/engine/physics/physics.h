#pragma once
// Colliders, bodies and the character controller as components, and the scene's
// physics queries. Each fixed step the module copies the colliders' poses into the
// collision world, computes the trigger contacts and delivers them to the components
// of the collider's object and of its body's object.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/physics/character_mover.h"
#include "platform/engine/physics/collision_world.h"

namespace engine {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// A body owns the colliders on its object and its children. A kinematic rigid body is
// moved by writing its transform.
class Rigidbody : public Component {
 public:
  bool isKinematic = true;
  bool useGravity = false;
  glm::vec3 velocity{0.f};
};

class Collider;

// A collider's trigger flag. It reads and writes as a bool; a change reaches the collision
// world at the next query or step.
class TriggerFlag {
 public:
  explicit TriggerFlag(Collider& owner) : owner_(&owner) {}
  operator bool() const { return value_; }  // NOLINT: reads as a bool by design
  TriggerFlag& operator=(bool value);
  TriggerFlag& operator=(const TriggerFlag& other) { return *this = static_cast<bool>(other); }
  TriggerFlag(const TriggerFlag&) = delete;

 private:
  Collider* owner_;
  bool value_ = false;
};

class Collider : public Component {
 public:
  TriggerFlag isTrigger{*this};

  // The object of the body that owns this collider (rigid body or character controller
  // on this object or an ancestor), or none for a static collider.
  Ref<GameObject> attachedBody() const;
  GameObject* attachedBodyObject() const;
  physics::ColliderId id() const { return id_; }
  virtual physics::LocalShape LocalShape() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsModule;
  physics::ColliderId id_ = physics::kNoCollider;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
  physics::LocalShape LocalShape() const override { return physics::BoxShape{center, size * 0.5f}; }
};

class SphereCollider : public Collider {
 public:
  glm::vec3 center{0.f};
  float radius = 0.5f;
  physics::LocalShape LocalShape() const override { return physics::SphereShape{center, radius}; }
};

class CapsuleCollider : public Collider {
 public:
  glm::vec3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;  // 0 x, 1 y, 2 z
  physics::LocalShape LocalShape() const override { return physics::CapsuleShape{center, radius, height, direction}; }
};

// A standing capsule moved by Move(); it is its own body.
class CharacterController : public Collider {
 public:
  glm::vec3 center{0.f, 1.f, 0.f};
  float radius = 0.5f;
  float height = 2.f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.f;
  float skinWidth = 0.08f;

  physics::LocalShape LocalShape() const override { return physics::CapsuleShape{center, radius, height, 1}; }
  // Collides and slides; does nothing while disabled. Returns the collision flags.
  physics::CollisionFlags Move(const glm::vec3& delta);
  bool isGrounded() const { return grounded_; }
  glm::vec3 velocity() const { return velocity_; }
  physics::CollisionFlags collisionFlags() const { return flags_; }

 private:
  bool grounded_ = false;
  glm::vec3 velocity_{0.f};
  physics::CollisionFlags flags_ = physics::kCollidedNone;
};

struct RaycastHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  float distance = 0.f;
  Ref<Collider> collider;
  // The body's object, or the collider's own when it has no body.
  Ref<GameObject> gameObject;
};

struct Physics {
  static constexpr int AllLayers = -1;
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = 1e30f, int layerMask = AllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = 1e30f,
                      int layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Ref<Collider>> OverlapSphere(const glm::vec3& center, float radius, int layerMask = AllLayers,
                                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The default for UseGlobal: triggers are hit.
  inline static bool queriesHitTriggers = true;
};

}  // namespace engine
