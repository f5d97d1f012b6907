/*
 * Builds lanes from map objects. Each builder adds its lane component, has Common fill the shared
 * parts, puts a trigger on the "Trigger" child and then looks up the parts of its own kind by
 * child name. RegisterLaneKinds ties the builders to their kind names and calls the two other
 * groups' registration. The names of child objects are therefore a contract with the map: a
 * renamed child is simply not found, and its field stays empty.
 */
#include "gameplay/lanes/lane_kinds.h"

#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/finish/end_bridge.h"
#include "gameplay/finish/finish_bridge_trigger.h"
#include "gameplay/lanes/ladder_bridge.h"
#include "gameplay/lanes/lane_parts.h"
#include "gameplay/lanes/launch_cart_kinds.h"
#include "gameplay/lanes/move_bridge_trigger.h"
#include "gameplay/lanes/ride_lane_kinds.h"
#include "gameplay/lanes/shrink_snow_bridge.h"
#include "gameplay/map/block_kinds.h"
#include "gameplay/map/block_reader.h"
#include "platform/engine/log/debug_log.h"

namespace {
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using json = nlohmann::json;
using lane_parts::Common;
using lane_parts::Effect;
using lane_parts::Obj;
using lane_parts::TriggerOn;

BridgeType TypeFrom(const json& data, BridgeType fallback) {
  // The order of these checks matters: indexing a const json object needs a key that exists, and
  // get needs a string. Data that fails a check gives the fallback, as does a name that is no
  // bridge type.
  if (!data.is_object() || !data.contains("bridgeType") || !data["bridgeType"].is_string()) return fallback;
  return BridgeTypeFromName(data["bridgeType"].get<std::string>()).value_or(fallback);
}

Ref<Lane> MeltingBridge(GameObject& object, const json& data) {
  auto lane = object.AddComponent<ShrinkSnowBridge>();
  // Common has to come first, since it finds the playerTarget that is passed to the trigger next.
  Common(*lane, object, "meltingBridge");
  auto trigger = TriggerOn<ShrinkSnowballBridgeTrigger>(object, lane->playerTarget);
  if (trigger) trigger->bridgeType = TypeFrom(data, BridgeType::NONE);
  // This is the trigger component; Common has put the trigger's game object into the separate
  // field Lane::trigger. It is null when the object has no "Trigger" child.
  lane->trigger = trigger;
  lane->mainBridge = object.transform().Find("MainBridge");
  if (auto deck = Obj(object, "MainBridge/Deck")) lane->meshRenderer = deck->GetComponent<MeshPart>();
  lane->triggerPosRef = object.transform().Find("MainBridge/TriggerPosRef");
  lane->arrow = Obj(object, "Arrow");
  lane->waterObject = Obj(object, "Water");
  lane->lavaObject = Obj(object, "Lava");
  lane->poisonObject = Obj(object, "Poison");
  lane->bubbleTransform = object.transform().Find("Bubbles");
  lane->bubbleEffect = Effect(Obj(object, "Bubbles/BubbleEffect"), true);
  // The lane keeps this floor trigger, unlike the ladder, which only adds one to its floor.
  if (auto floor = Obj(object, "Floor")) lane->bridgeTriggerMove = floor->AddComponent<MoveBridgeTrigger>();
  return lane;
}

Ref<Lane> Ladder(GameObject& object, const json& data) {
  auto lane = object.AddComponent<LadderBridge>();
  Common(*lane, object, "ladder");
  auto trigger = TriggerOn<LadderBridgeTrigger>(object, lane->playerTarget);
  if (trigger) {
    trigger->bridgeType = TypeFrom(data, BridgeType::LADDER);
    // When this child is missing, the jump takes the racer's own position as its middle.
    trigger->playerTarget2 = object.transform().Find("PlayerTarget2");
  }
  lane->trigger = trigger;
  lane->arrow = Obj(object, "Arrow");
  // Child order is building order: the first child of "Stairs" is the first stair to show, so
  // reordering them in the map changes how the ladder grows.
  if (auto stairs = object.transform().Find("Stairs"))
    for (int i = 0; i < stairs->childCount(); ++i) lane->listStair.push_back(stairs->GetChild(i).gameObject().Self());
  lane->stairEffect = Effect(Obj(object, "StairEffect"), false);
  // The floor only tells that the racer stands on the lane; any racer between the
  // dividers is the lane's own.
  if (auto floor = Obj(object, "Floor")) floor->AddComponent<MoveBridgeTrigger>()->CareID = false;
  return lane;
}

Ref<Lane> Finish(GameObject& object, const json&) {
  // A plain Bridge is enough here, as what sets this kind apart is its trigger.
  auto lane = object.AddComponent<Bridge>();
  Common(*lane, object, "finish");
  lane->trigger = TriggerOn<FinishBridgeTrigger>(object, lane->playerTarget);
  return lane;
}

Ref<Lane> End(GameObject& object, const json&) {
  auto lane = object.AddComponent<EndBridge>();
  Common(*lane, object, "end");
  lane->trigger = TriggerOn<EndBridgeTrigger>(object, lane->playerTarget);
  Transform& t = object.transform();
  // Visits the direct children of the named part in their order; without that part, fn is not
  // called and the list stays empty.
  auto children = [&](const char* path, auto&& fn) {
    if (auto parent = t.Find(path))
      for (int i = 0; i < parent->childCount(); ++i) fn(parent->GetChild(i));
  };
  children("Platforms", [&](Transform& p) { lane->listPos.push_back(p.Self<Transform>()); });
  children("EndObjects", [&](Transform& p) { lane->listEndObject.push_back(p.gameObject().Self()); });
  // A child without a Boss component is logged and skipped, so an index into listBoss need not
  // match the child's index under "Bosses".
  children("Bosses", [&](Transform& p) {
    if (auto boss = p.gameObject().GetComponent<Boss>())
      lane->listBoss.push_back(boss);
    else
      engine::Debug::LogError("End bridge: '" + p.name() + "' under Bosses is no boss (kind \"boss\"); left out");
  });
  children("Confetti", [&](Transform& p) {
    auto fx = p.gameObject().AddComponent<EndCoffettiFx>();
    // The two effect objects are created under the confetti child, not beside it, so the child
    // count the loop is running over does not change.
    fx->confetti1 = Effect(GameObject::Create("Pop1", &p), false);
    fx->confetti2 = Effect(GameObject::Create("Pop2", &p), false);
    lane->listEndConfetti.push_back(fx);
  });
  lane->bossPos = t.Find("BossPos");
  if (auto curve = Obj(object, "Curve")) lane->splineContainer = curve->GetComponent<engine::SplineContainerComponent>();
  if (auto mover = Obj(object, "BallAnimator")) lane->animate = mover->GetComponent<engine::SplineAnimate>();
  return lane;
}
}  // namespace

// Each of these four names is also the string its builder passes to Common as the lane's kind, so
// a name has to be changed in both places.
void RegisterLaneKinds() {
  RegisterLaneKind("meltingBridge", MeltingBridge);
  RegisterLaneKind("ladder", Ladder);
  RegisterLaneKind("finish", Finish);
  RegisterLaneKind("end", End);
  RegisterLaunchAndCartKinds();
  RegisterRideLaneKinds();
}
