#pragma once
// What the lane kinds' builders share: finding a lane's parts by name and dressing them.
#include <memory>
#include <string>

#include "gameplay/lanes/bridge_trigger.h"
#include "gameplay/map/lane.h"
#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/core/object.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/physics/physics.h"

namespace lane_parts {

// The object at `path` below `at`, or none.
engine::Ref<engine::GameObject> Obj(engine::GameObject& at, const std::string& path);
// A particle effect on `object` (none without one): looping, or a single burst.
engine::Ref<engine::ParticleSystem> Effect(const engine::Ref<engine::GameObject>& object, bool looping);
// The animator controller in the file at `path`, read once per engine and shared by every
// lane that names it; none when the file is missing or broken (the loader tells why, once).
std::shared_ptr<const engine::AnimatorController> Controller(const std::string& path);

// The parts every lane kind shares: FirstTargetPos, PlayerTarget, Vehicle and Trigger.
template <class B>
void Common(B& lane, engine::GameObject& object, const std::string& kind) {
  lane.kind = kind;
  engine::Transform& t = object.transform();
  lane.firstTargetPos = t.Find("FirstTargetPos");
  lane.playerTarget = t.Find("PlayerTarget");
  lane.vehicle = t.Find("Vehicle");
  if (auto trigger = t.Find("Trigger")) lane.Lane::trigger = trigger->gameObject().Self();
}

// The lane's trigger of kind T on its "Trigger" part, aimed at `target`, with the
// "LockEnd" collider when the lane has one.
template <class T>
engine::Ref<T> TriggerOn(engine::GameObject& lane, const engine::Ref<engine::Transform>& target) {
  auto object = Obj(lane, "Trigger");
  if (!object) return nullptr;
  auto trigger = object->AddComponent<T>();
  trigger->playerTarget = target;
  if (auto lockEnd = Obj(lane, "LockEnd")) trigger->lockEnd = lockEnd->GetComponent<engine::Collider>();
  return trigger;
}

}  // namespace lane_parts
