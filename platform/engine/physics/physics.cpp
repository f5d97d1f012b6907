#include "platform/engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/log/debug_log.h"

namespace engine {

namespace {

// The collision world of the scene, kept in step with the collider components.
class PhysicsModule : public EngineModule {
 public:
  PhysicsModule() {
    world.SetWarningSink([](const std::string& m) { Debug::LogWarning("Physics: " + m); });
  }

  physics::CollisionWorld world;

  struct Entry {
    Collider* collider = nullptr;  // cleared before the component goes
    uint64_t stamp = 0;
    int layer = -1;
    bool trigger = false;
    int64_t body = -2;
    bool active = false;
  };
  std::unordered_map<physics::ColliderId, Entry> entries;

  static PhysicsModule& Get() { return Engine::Current().Module<PhysicsModule>(); }

  static int64_t BodyIdOf(const Collider& c, bool& controller) {
    controller = false;
    for (const GameObject* o = &c.gameObject(); o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
      if (auto cc = o->GetComponent<CharacterController>()) {
        controller = true;
        return static_cast<int64_t>(o->instanceId());
      }
      if (o->GetComponent<Rigidbody>()) return static_cast<int64_t>(o->instanceId());
    }
    return -1;
  }

  static physics::ColliderDesc Describe(const Collider& c) {
    physics::ColliderDesc d;
    d.shape = c.LocalShape();
    const Transform& t = c.transform();
    d.pose.position = t.position();
    d.pose.rotation = t.rotation();
    d.pose.scale = t.lossyScale();
    d.layer = c.gameObject().layer();
    d.isTrigger = c.isTrigger;
    d.enabled = c.isActiveAndEnabled();
    d.active = c.gameObject().activeInHierarchy();
    d.bodyId = BodyIdOf(c, d.bodyIsController);
    return d;
  }

  physics::ColliderId Add(Collider& c) {
    const auto id = world.Add(Describe(c));
    entries[id] = Entry{&c, c.transform().ChainStamp(), c.gameObject().layer(), c.isTrigger, -2, true};
    return id;
  }

  void Remove(physics::ColliderId id) {
    world.Remove(id);
    entries.erase(id);
  }

  // Copies what changed since the last sync into the world.
  void Sync() {
    for (auto& [id, e] : entries) {
      Collider* c = e.collider;
      if (!c) continue;
      const bool active = c->isActiveAndEnabled();
      const uint64_t stamp = c->transform().ChainStamp();
      bool controller = false;
      const int64_t body = BodyIdOf(*c, controller);
      if (stamp == e.stamp && active == e.active && c->gameObject().layer() == e.layer &&
          c->isTrigger == e.trigger && body == e.body)
        continue;
      auto desc = Describe(*c);
      world.Update(id, desc);
      e.stamp = stamp;
      e.active = active;
      e.layer = desc.layer;
      e.trigger = desc.isTrigger;
      e.body = body;
    }
  }

  void OnFixedStep() override {
    Sync();
    const auto events = world.StepContacts();
    for (const auto& ev : events) {
      Deliver(ev.a, ev.b, ev.kind);
      Deliver(ev.b, ev.a, ev.kind);
    }
  }

  static bool Receives(const GameObject& o) { return !o.IsDestroyed() && !o.IsDestroyPending() && o.activeInHierarchy(); }

  // Tells the object of `self` (and its body's object) that it touches `other`.
  void Deliver(physics::ColliderId self, physics::ColliderId other, physics::ContactKind kind) {
    auto a = entries.find(self);
    auto b = entries.find(other);
    if (a == entries.end() || b == entries.end() || !a->second.collider || !b->second.collider) return;
    Collider& mine = *a->second.collider;
    Collider& theirs = *b->second.collider;
    if (!Receives(mine.gameObject()) || !Receives(theirs.gameObject())) return;
    std::vector<GameObject*> targets{&mine.gameObject()};
    if (auto body = mine.attachedBody(); body && body.Get() != &mine.gameObject()) targets.push_back(body.Get());
    Ref<Collider> otherRef = theirs.Self<Collider>();
    for (GameObject* target : targets) {
      if (!Receives(*target)) continue;
      for (auto& component : target->GetComponents<Component>()) {
        if (!component || !component->isActiveAndEnabled() || !otherRef) continue;
        Collider& o = *otherRef;
        Engine::Current().Guarded("trigger contact", [&] {
          switch (kind) {
            case physics::ContactKind::Enter: component->OnTriggerEnter(o); break;
            case physics::ContactKind::Stay: component->OnTriggerStay(o); break;
            case physics::ContactKind::Exit: component->OnTriggerExit(o); break;
          }
        });
      }
    }
  }

  static bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  }

  RaycastHit ToHit(const physics::RayHit& h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    auto it = entries.find(h.collider);
    if (it != entries.end() && it->second.collider) {
      Collider& c = *it->second.collider;
      out.collider = c.Self<Collider>();
      auto body = c.attachedBody();
      out.gameObject = body ? body : c.gameObject().Self();
    }
    return out;
  }
};

}  // namespace

// ---- Collider ----

Ref<GameObject> Collider::attachedBody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (o.GetComponent<CharacterController>() || o.GetComponent<Rigidbody>()) return o.Self();
  }
  return Ref<GameObject>();
}

void Collider::OnEnable() {
  auto& m = PhysicsModule::Get();
  if (id_ == physics::kNoCollider) {
    id_ = m.Add(*this);
  } else {
    m.world.Update(id_, PhysicsModule::Describe(*this));
    auto it = m.entries.find(id_);
    if (it != m.entries.end()) it->second.active = true;
  }
}

void Collider::OnDisable() {
  if (id_ == physics::kNoCollider || !Engine::HasCurrent()) return;
  auto& m = PhysicsModule::Get();
  m.world.SetEnabled(id_, false);
  auto it = m.entries.find(id_);
  if (it != m.entries.end()) it->second.active = false;
}

void Collider::OnDestroy() {
  if (id_ == physics::kNoCollider || !Engine::HasCurrent()) return;
  PhysicsModule::Get().Remove(id_);
  id_ = physics::kNoCollider;
}

// ---- CharacterController ----

physics::CollisionFlags CharacterController::Move(const glm::vec3& delta) {
  if (!isActiveAndEnabled() || id() == physics::kNoCollider) return physics::kCollidedNone;
  auto& m = PhysicsModule::Get();
  m.Sync();
  Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  const float s = std::max(std::fabs(scale.x), std::fabs(scale.z));
  physics::ControllerCapsule capsule;
  capsule.center = t.TransformPoint(center);
  capsule.radius = radius * s;
  capsule.height = height * std::fabs(scale.y);
  glm::vec3 safe = delta;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(safe[i])) safe[i] = 0;
  const auto result =
      physics::MoveCapsule(m.world, id(), capsule, safe, stepOffset, slopeLimit, skinWidth);
  const glm::vec3 moved = result.center - capsule.center;
  t.SetPosition(t.position() + moved);
  const float dt = Time::deltaTime();
  velocity_ = dt > 0 ? moved / dt : glm::vec3(0.f);
  grounded_ = result.grounded;
  flags_ = result.flags;
  m.Sync();
  return flags_;
}

// ---- queries ----

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  auto& m = PhysicsModule::Get();
  m.Sync();
  auto found = m.world.Raycast(origin, direction, maxDistance, static_cast<physics::LayerMask>(layerMask),
                               PhysicsModule::HitTriggers(triggers));
  if (!found) return false;
  hit = m.ToHit(*found);
  return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit ignored;
  return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                  QueryTriggerInteraction triggers) {
  auto& m = PhysicsModule::Get();
  m.Sync();
  std::vector<Ref<Collider>> out;
  for (auto id : m.world.OverlapSphere(center, radius, static_cast<physics::LayerMask>(layerMask),
                                       PhysicsModule::HitTriggers(triggers))) {
    auto it = m.entries.find(id);
    if (it != m.entries.end() && it->second.collider) out.push_back(it->second.collider->Self<Collider>());
  }
  return out;
}

}  // namespace engine
