#pragma once
// What every lane kind's builder finds on its lane object: the parts by name, the
// common lane parts and its trigger.
#include <string>

#include "gameplay/lanes/bridge_trigger.h"
#include "gameplay/map/lane.h"
#include "platform/engine/physics/physics.h"

namespace lane_parts {

inline engine::Ref<engine::GameObject> Obj(engine::GameObject& at, const std::string& path) {
  auto t = at.transform().Find(path);
  return t ? t->gameObject().Self() : engine::Ref<engine::GameObject>();
}

// The parts every lane kind shares.
template <class B>
void Common(B& lane, engine::GameObject& object, const std::string& kind) {
  lane.kind = kind;
  engine::Transform& t = object.transform();
  lane.firstTargetPos = t.Find("FirstTargetPos");
  lane.playerTarget = t.Find("PlayerTarget");
  lane.vehicle = t.Find("Vehicle");
  if (auto trigger = t.Find("Trigger")) lane.Lane::trigger = trigger->gameObject().Self();
}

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
