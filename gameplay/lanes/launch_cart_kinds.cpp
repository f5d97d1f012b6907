/*
 * Builds the cannon, trampoline, mine cart and elevator lanes from the named parts of a block and
 * its JSON data. Each builder adds the lane body, lets Common find the shared parts, then adds
 * movers, sounds, colours and the trigger to what was found. Common has to come first, since the
 * mover and the move sound hang on the vehicle it sets. A lane without its trigger part is still
 * returned, with the trigger's setup left out. Bad data is logged and replaced by a fallback or
 * skipped, so the building goes on.
 */
#include "gameplay/lanes/launch_cart_kinds.h"

#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/lanes/coal_truck_bridge.h"
#include "gameplay/lanes/elevator_bridge.h"
#include "gameplay/lanes/lane_parts.h"
#include "gameplay/lanes/launch_bridges.h"
#include "gameplay/map/block_kinds.h"
#include "gameplay/map/mesh_part.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/spline/spline_components.h"

namespace {
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using json = nlohmann::json;
using lane_parts::Common;
using lane_parts::Effect;
using lane_parts::Obj;
using lane_parts::TriggerOn;

// A fault of a lane's data: told, and the default is used.
void Problem(const GameObject& lane, const std::string& kind, const std::string& field, const std::string& what) {
  engine::Debug::LogError("Lane " + lane.name() + " (" + kind + "): data." + field + " " + what +
                          "; the default is used");
}

std::string Text(const GameObject& lane, const std::string& kind, const json& data, const char* field) {
  // An absent field is no fault and passes without a message; a value of the wrong type is told.
  // Both give the empty string, which the callers take as nothing named.
  if (!data.is_object() || !data.contains(field)) return "";
  if (!data[field].is_string()) {
    Problem(lane, kind, field, "should be a string");
    return "";
  }
  return data[field].get<std::string>();
}

// A positive number, or the fallback.
float Positive(const GameObject& lane, const std::string& kind, const json& data, const char* field, float fallback) {
  if (!data.is_object() || !data.contains(field)) return fallback;
  const json& v = data[field];
  // Written as "not above 0" so that a NaN fails as well. 0 and 3601 are told and give the
  // fallback, while 3600 is still accepted. The fallback itself is not tested.
  if (!v.is_number() || !(v.get<double>() > 0.0) || v.get<double>() > 3600.0) {
    Problem(lane, kind, field, "should be a number of seconds above 0 and at most 3600");
    return fallback;
  }
  return v.get<float>();
}

// The launcher's animator with the controller named by data.controller, and the relay of
// its events. A controller that cannot fire ("jump") is told; the ride then shoots at once.
Ref<engine::Animator> Launcher(GameObject& lane, const std::string& kind, const json& data, const Ref<GameObject>& at,
                               Ref<VehicleAnimationEvent>& relay) {
  if (!at) return nullptr;
  // Added before the controller is looked at, so ArmShot has a relay to hook even when no animator
  // follows.
  relay = at->AddComponent<VehicleAnimationEvent>();
  const std::string path = Text(lane, kind, data, "controller");
  // Naming no controller is allowed: the trigger then has no animator, and Fire shoots at once.
  if (path.empty()) return nullptr;
  auto controller = lane_parts::Controller(path);
  if (!controller) return nullptr;  // the loader told what is wrong with the file
  // This only tells. The animator is still made, and Fire later finds no such parameter on it and
  // shoots by itself.
  if (!controller->FindParameter("jump"))
    Problem(lane, kind, "controller", "names " + path + ", which has no \"jump\" trigger");
  auto animator = at->AddComponent<engine::Animator>();
  animator->SetController(controller);
  return animator;
}

Ref<engine::AudioSource> Sound(GameObject& lane, const std::string& kind, const json& data, const char* field,
                               GameObject& on, bool loop) {
  const std::string name = Text(lane, kind, data, field);
  if (name.empty()) return nullptr;
  auto clip = engine::ClipLibrary::Get().Find(name);
  // An unknown clip adds no source at all, so whoever plays or stops the sound has to allow for an
  // empty reference.
  if (!clip) {
    Problem(lane, kind, field, "names the clip \"" + name + "\", which content/audio/clips.json does not hold");
    return nullptr;
  }
  auto source = on.AddComponent<engine::AudioSource>();
  source->clip = clip;
  source->loop = loop;
  source->spatialBlend = 1.f;
  return source;
}

// The mover that carries the vehicle along the spline of the part at `path`.
Ref<MoveAlongeSpline> Mover(GameObject& lane, const std::string& kind, const json& data, const char* path,
                            const Ref<Transform>& vehicle) {
  // Without a vehicle there is no mover, and a launcher's flight then ends as soon as it starts. A
  // mover without a track is kept: its spline stays empty and its ride ends on the first frame.
  if (!vehicle) return nullptr;
  auto mover = vehicle->gameObject().AddComponent<MoveAlongeSpline>();
  if (auto track = Obj(lane, path)) mover->spline = track->GetComponent<engine::SplineContainerComponent>();
  // The fallback is the value the mover was made with, 4 seconds, so a lane without data.moveTime
  // keeps that.
  mover->MoveTime = Positive(lane, kind, data, "moveTime", mover->MoveTime);
  return mover;
}

// The meshes named by data.colored take the lane's colour.
void Colored(Bridge& body, GameObject& lane, const std::string& kind, const json& data) {
  if (!data.is_object() || !data.contains("colored")) return;
  if (!data["colored"].is_array()) {
    Problem(lane, kind, "colored", "should be a list of part paths");
    return;
  }
  for (const auto& p : data["colored"]) {
    // An entry that is not a string becomes an empty reference and goes the way of an unknown
    // part: told and skipped, while the rest of the list still counts.
    auto part = p.is_string() ? Obj(lane, p.get<std::string>()) : Ref<GameObject>();
    auto mesh = part ? part->GetComponent<MeshPart>() : Ref<MeshPart>();
    if (mesh)
      body.listChildMeshRenderer.push_back(mesh);
    else
      Problem(lane, kind, "colored", "names " + p.dump() + ", which is no mesh part of the lane");
  }
}

template <class Body>
Ref<Body> LaunchBody(GameObject& object, const json& data, const std::string& kind) {
  auto lane = object.AddComponent<Body>();
  Common(*lane, object, kind);
  lane->moveSpline = Mover(object, kind, data, "FlightPath", lane->vehicle);
  // The source sits on the vehicle, so the sound travels with the racer. It is not looped, and
  // OnFlightDone stops it if it outlasts the flight.
  if (lane->vehicle) lane->moveAlongAudioSource = Sound(object, kind, data, "moveSound", lane->vehicle->gameObject(), false);
  Colored(*lane, object, kind, data);
  return lane;
}

// The parts both launchers' triggers have.
void LaunchParts(LaunchTrigger& trigger, GameObject& object, const std::string& kind, const json& data) {
  trigger.jumpInPos1 = object.transform().Find("JumpInPos1");
  trigger.jumpInPos2 = object.transform().Find("JumpInPos2");
  // A single burst, played by OnShoot, which goes on without it when the lane has no such part.
  trigger.shootEffect = Effect(Obj(object, "ShootEffect"), false);
  trigger.audioSource = Sound(object, kind, data, "rideSound", trigger.gameObject(), false);
}

Ref<Lane> Cannon(GameObject& object, const json& data) {
  const std::string kind = "cannon";
  auto lane = LaunchBody<CannonBridge>(object, data, kind);
  auto trigger = TriggerOn<CannonBridgeTrigger>(object, lane->playerTarget);
  // Assigned even when empty; the lane's OnTriggerAction and OnFlightDone test it before use.
  lane->trigger = trigger;
  if (!trigger) return lane;
  LaunchParts(*trigger, object, kind, data);
  // Launcher hands back two things: the animator as its result and the event relay through the
  // last argument.
  trigger->cannonAnimator = Launcher(object, kind, data, Obj(object, "Cannon"), trigger->cannonAnimationEvent);
  trigger->canonCylinder = object.transform().Find("Cannon/Cylinder");
  return lane;
}

Ref<Lane> Trampoline(GameObject& object, const json& data) {
  const std::string kind = "trampoline";
  auto lane = LaunchBody<TrampolineBridge>(object, data, kind);
  // The trampoline's mesh: its frame keeps the part's colour, its bed takes the lane's.
  if (auto mesh = Obj(object, "Trampoline/Mesh")) {
    auto skin = mesh->AddComponent<SkinMeshRenderer>();
    auto part = mesh->GetComponent<MeshPart>();
    skin->mesh = part ? part->mesh : "trampoline";
    // The order matters: SetBridgeColor paints index 1, so the bed must stay second. The bed is
    // white until then, and so is the frame when the mesh has no MeshPart.
    skin->materials = {{"frame", part ? part->color : glm::vec4(1.f)}, {"bed", glm::vec4(1.f)}};
    lane->skinnedMesh = skin;
  }
  auto trigger = TriggerOn<TrampolineBridgeTrigger>(object, lane->playerTarget);
  lane->trigger = trigger;
  if (!trigger) return lane;
  LaunchParts(*trigger, object, kind, data);
  trigger->trampolineAnimator =
      Launcher(object, kind, data, Obj(object, "Trampoline"), trigger->trampolineAnimationEvent);
  trigger->trampolineJumpPos = object.transform().Find("Trampoline/JumpPos");
  return lane;
}

Ref<Lane> MineCart(GameObject& object, const json& data) {
  const std::string kind = "mineCart";
  auto lane = object.AddComponent<CoalTruckBridge>();
  Common(*lane, object, kind);
  // The cart follows "Track" where the launchers follow "FlightPath"; data.moveTime sets the time
  // of both.
  lane->moveSpline = Mover(object, kind, data, "Track", lane->vehicle);
  if (lane->vehicle) {
    // This path starts at the vehicle, not at the lane as the other lookups here do.
    lane->cart = lane->vehicle->Find("Cart");
    lane->moveAlongAudioSource = Sound(object, kind, data, "moveSound", lane->vehicle->gameObject(), false);
  }
  lane->breakPos = object.transform().Find("BreakPos");
  Colored(*lane, object, kind, data);
  auto trigger = TriggerOn<CoalTruckBridgeTrigger>(object, lane->playerTarget);
  lane->trigger = trigger;
  if (!trigger) return lane;
  trigger->targetTruckPos2 = object.transform().Find("TargetTruckPos2");
  trigger->targetTruckPos = object.transform().Find("TargetTruckPos");
  // Looped, unlike the launchers' ride sound.
  trigger->audioSource = Sound(object, kind, data, "rideSound", trigger->gameObject(), true);
  return lane;
}

Ref<Lane> Elevator(GameObject& object, const json& data) {
  const std::string kind = "elevator";
  auto lane = object.AddComponent<ElevatorBridge>();
  Common(*lane, object, kind);
  lane->moveObject = object.transform().Find("Shaft/Cabin");
  lane->door = object.transform().Find("Shaft/Cabin/Door");
  Colored(*lane, object, kind, data);
  // The trigger rides up inside the cabin.
  auto at = Obj(object, "Shaft/Cabin/Trigger");
  if (!at) return lane;
  // Replaces what Common may have found directly below the lane. The Lane:: prefix picks the base
  // class's object reference; the plain name, set below, holds the trigger component.
  lane->Lane::trigger = at;
  // Added by hand because TriggerOn looks for "Trigger" directly below the lane. This trigger
  // therefore gets no "LockEnd" collider.
  auto trigger = at->AddComponent<ElevatorBridgeTrigger>();
  trigger->playerTarget = lane->playerTarget;
  trigger->audioSource = Sound(object, kind, data, "rideSound", *at, true);
  lane->trigger = trigger;
  return lane;
}

}  // namespace

// These names repeat the kind string inside each builder, which goes into lane.kind and the
// messages, so change both together.
void RegisterLaunchAndCartKinds() {
  RegisterLaneKind("cannon", Cannon);
  RegisterLaneKind("trampoline", Trampoline);
  RegisterLaneKind("mineCart", MineCart);
  RegisterLaneKind("elevator", Elevator);
}
