/*
 * Mirrors the scene's collider components into a collision world, turns that world's contacts into
 * trigger callbacks, and answers ray, overlap and controller moves from it. A collider is added at
 * its first enable, switched off on disable and removed on destroy; moves, flag changes and body
 * changes in between just queue its id. Sync drains that queue, and it runs before contacts are
 * stepped, before a query and on both sides of a controller move, so results follow the current
 * transforms. Results come back as ids, and the entries map leads from them to the components.
 */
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
    bool dirty = false;            // waits in `dirty` for the next sync
    // The body's object as found when the engine's structure stamp was `bodyAt`.
    GameObject* body = nullptr;
    // Starts at the largest value so that the first BodyOf call finds a different stamp and
    // searches.
    uint64_t bodyAt = UINT64_MAX;
  };
  std::unordered_map<physics::ColliderId, Entry> entries;
  // Holds ids, not pointers: a collider removed while waiting leaves its id here, and Sync skips
  // it because the entry is gone. Ids are not reused, so a stale one cannot reach another
  // collider.
  std::vector<physics::ColliderId> dirty;
  std::vector<Transform*> moved;  // buffer for the engine's list of moved transforms

  static PhysicsModule& Get() { return Engine::Current().Module<PhysicsModule>(); }

  // The body of an entry's collider, searched again only after the hierarchy changed.
  static GameObject* BodyOf(Entry& e) {
    const uint64_t stamp = Engine::Current().structureStamp();
    if (e.bodyAt != stamp) {
      e.body = e.collider->attachedBodyObject();
      e.bodyAt = stamp;
    }
    return e.body;
  }

  // The caller supplies the body so that Sync can pass the cached one; the overload below walks
  // the parents instead.
  static physics::ColliderDesc Describe(const Collider& c, GameObject* body) {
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
    d.bodyId = -1;
    d.bodyIsController = false;
    if (body) {
      // Colliders under one body get the same id here, which is how the world knows not to pair
      // them with each other.
      d.bodyId = static_cast<int64_t>(body->instanceId());
      d.bodyIsController = body->FindComponent<CharacterController>() != nullptr;
    }
    return d;
  }

  static physics::ColliderDesc Describe(const Collider& c) { return Describe(c, c.attachedBodyObject()); }

  physics::ColliderId Add(Collider& c) {
    const auto id = world.Add(Describe(c));
    // The flag goes with the push below. Set without it, MarkDirty would take the id as already
    // queued and later changes would not arrive.
    entries[id] = Entry{&c, true};
    // Described again at the first sync: builders set the shape after adding the collider.
    dirty.push_back(id);
    // This count lets MarkBelow skip branches without colliders, so Remove has to take it back.
    c.gameObject().AddWatchers(1);
    return id;
  }

  void Remove(Collider& c, physics::ColliderId id) {
    world.Remove(id);
    entries.erase(id);
    c.gameObject().AddWatchers(-1);
  }

  void MarkDirty(const Collider& c) {
    auto it = entries.find(c.id());
    // An id already waiting is not queued twice; an id without an entry, such as 0, is ignored.
    if (it == entries.end() || it->second.dirty) return;
    it->second.dirty = true;
    dirty.push_back(c.id());
  }

  // Every collider on the object and below it, where there are any.
  void MarkBelow(GameObject& o) {
    if (o.watchersBelow() == 0) return;
    o.ForEachComponent<Collider>([&](Collider& c) {
      // A collider that was not enabled yet has no id; it is described in full when it is added.
      if (c.id() != physics::kNoCollider) MarkDirty(c);
    });
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) MarkBelow(t.GetChild(i).gameObject());
  }

  // A body added or removed changes the body of every collider below it.
  static bool IsBody(Component& c) {
    return ComponentAs<Rigidbody>(&c) != nullptr || ComponentAs<CharacterController>(&c) != nullptr;
  }
  void OnComponentAdded(Component& c) override {
    if (IsBody(c)) MarkBelow(c.gameObject());
  }
  void OnComponentDestroyed(Component& c) override {
    // This just queues the colliders; their new body is looked up at the next Sync.
    if (IsBody(c)) MarkBelow(c.gameObject());
  }

  // Copies what changed since the last sync into the world: the colliders below every
  // transform moved, re-parented or re-layered since, and those marked on their own.
  void Sync() {
    Engine::Current().TakeMovedTransforms(moved);
    // Moved transforms are turned into marks before the list is drained, so a collider both moved
    // and marked is updated once.
    for (Transform* t : moved) MarkBelow(t->gameObject());
    for (size_t i = 0; i < dirty.size(); ++i) {
      auto it = entries.find(dirty[i]);
      if (it == entries.end()) continue;
      Entry& e = it->second;
      e.dirty = false;
      if (e.collider) world.Update(it->first, Describe(*e.collider, BodyOf(e)));
    }
    dirty.clear();
  }

  void OnFixedStep() override {
    Sync();
    // The world keeps this list unchanged until its next step, so callbacks that query or move
    // colliders do not disturb the loop. Each event is told to both sides.
    for (const auto& ev : world.StepContacts()) {
      Deliver(ev.a, ev.b, ev.kind);
      Deliver(ev.b, ev.a, ev.kind);
    }
  }

  static bool Receives(const GameObject& o) { return !o.IsDestroyed() && !o.IsDestroyPending() && o.activeInHierarchy(); }

  // Tells the object of `self` (and its body's object) that it touches `other`.
  void Deliver(physics::ColliderId self, physics::ColliderId other, physics::ContactKind kind) {
    // Looked up afresh for each delivery, since a callback run for an earlier one may have removed
    // either collider.
    auto a = entries.find(self);
    auto b = entries.find(other);
    if (a == entries.end() || b == entries.end() || !a->second.collider || !b->second.collider) return;
    Collider& mine = *a->second.collider;
    Collider& theirs = *b->second.collider;
    if (!Receives(mine.gameObject()) || !Receives(theirs.gameObject())) return;
    GameObject* targets[2] = {&mine.gameObject(), BodyOf(a->second)};
    // A collider on the body's own object, such as a character controller, would otherwise get the
    // same callback twice.
    if (targets[1] == targets[0]) targets[1] = nullptr;
    auto& engine = Engine::Current();
    for (GameObject* target : targets) {
      // Checked just before each target's turn, because callbacks on the first may have
      // deactivated the second or marked it for destruction.
      if (!target || !Receives(*target)) continue;
      target->ForEachComponent<Component>([&](Component& component) {
        // The other collider is tested again for each component, as the previous component's
        // callback may have destroyed it.
        if (!component.HasSteps(Component::kTriggerSteps) || !component.isActiveAndEnabled() || theirs.IsDestroyed())
          return;
        engine.Guarded("trigger contact", [&] {
          switch (kind) {
            case physics::ContactKind::Enter: component.OnTriggerEnter(theirs); break;
            case physics::ContactKind::Stay: component.OnTriggerStay(theirs); break;
            case physics::ContactKind::Exit: component.OnTriggerExit(theirs); break;
          }
        });
      });
    }
  }

  static bool HitTriggers(QueryTriggerInteraction q) {
    // Ignore yields false whatever the global setting; UseGlobal reads that setting at the time of
    // the query.
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  }

  RaycastHit ToHit(const physics::RayHit& h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    // Without an entry the hit keeps its point, normal and distance, and its two references stay
    // empty.
    auto it = entries.find(h.collider);
    if (it != entries.end() && it->second.collider) {
      Collider& c = *it->second.collider;
      out.collider = c.Self<Collider>();
      GameObject* body = BodyOf(it->second);
      out.gameObject = body ? body->Self() : c.gameObject().Self();
    }
    return out;
  }
};

}  // namespace

// ---- Collider ----

TriggerFlag& TriggerFlag::operator=(bool value) {
  if (value == value_) return *this;
  value_ = value;
  // A collider without an id is not in the world yet; its flag is read when it is added.
  if (owner_->id() != physics::kNoCollider && Engine::HasCurrent())
    if (auto* m = Engine::Current().FindModule<PhysicsModule>()) m->MarkDirty(*owner_);
  return *this;
}

GameObject* Collider::attachedBodyObject() const {
  // The search starts at the collider's own object and the nearest body wins, so a body nested
  // under another takes the colliders below it.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (o.FindComponent<CharacterController>() || o.FindComponent<Rigidbody>()) return &o;
  }
  return nullptr;
}

Ref<GameObject> Collider::attachedBody() const {
  GameObject* body = attachedBodyObject();
  return body ? body->Self() : Ref<GameObject>();
}

void Collider::OnEnable() {
  auto& m = PhysicsModule::Get();
  // Later enables reuse the id and rewrite the whole description at once, which also switches the
  // record back on.
  if (id_ == physics::kNoCollider)
    id_ = m.Add(*this);
  else
    m.world.Update(id_, PhysicsModule::Describe(*this));
}

void Collider::OnDisable() {
  if (id_ == physics::kNoCollider || !Engine::HasCurrent()) return;
  // The record and its id stay for the next enable. The world drops the collider's pairs without
  // an exit event.
  PhysicsModule::Get().world.SetEnabled(id_, false);
}

void Collider::OnDestroy() {
  if (id_ == physics::kNoCollider || !Engine::HasCurrent()) return;
  PhysicsModule::Get().Remove(*this, id_);
  // With the id cleared, a second call or a later flag change does nothing.
  id_ = physics::kNoCollider;
}

// ---- CharacterController ----

physics::CollisionFlags CharacterController::Move(const glm::vec3& delta) {
  // On this early return the grounded state, velocity and stored flags keep the values of the last
  // real move.
  if (!isActiveAndEnabled() || id() == physics::kNoCollider) return physics::kCollidedNone;
  auto& m = PhysicsModule::Get();
  m.Sync();
  Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  // Same scaling as for a y capsule in the world: scale (2, 3, -4) turns radius 0.5 into 2 and
  // height 2 into 6.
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
  // The mover works on the capsule's centre, so its displacement is applied to the transform, not
  // its end position; the centre offset is kept.
  t.SetPosition(t.position() + moved);
  const float dt = Time::deltaTime();
  // Velocity comes from the distance really covered: 0.1 moved in 0.02 s gives 5, and a fully
  // blocked move gives 0.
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
  // AllLayers is -1, which converts to 0xFFFFFFFF, so each layer bit is set.
  auto found = m.world.Raycast(origin, direction, maxDistance, static_cast<physics::LayerMask>(layerMask),
                               PhysicsModule::HitTriggers(triggers));
  // On a miss the caller's hit is left as it was.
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
