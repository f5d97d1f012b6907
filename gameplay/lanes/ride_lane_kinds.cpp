/*
 * Builds the ride lanes of the block files from a game object and its JSON data. Every builder
 * goes through `RideLane`, which adds the body, the trigger, the ride sound and the painted
 * meshes; `Climb`, `Glide` and `Cart` then fill in the fields their families share, and the named
 * builders add what only one ride has. Absent optional data or child objects leave the matching
 * field empty instead of stopping the build. `RegisterRideLaneKinds` makes the builders reachable
 * by name.
 */
#include "gameplay/lanes/ride_lane_kinds.h"

#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/lanes/glide_bridges.h"
#include "gameplay/lanes/ice_wall_bridge.h"
#include "gameplay/lanes/lane_parts.h"
#include "gameplay/lanes/vehicle_bridges.h"
#include "gameplay/map/block_kinds.h"
#include "gameplay/map/mesh_part.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/log/debug_log.h"

namespace {
using engine::GameObject;
using engine::Ref;
using json = nlohmann::json;
using lane_parts::Common;
using lane_parts::Obj;
using lane_parts::TriggerOn;

// An absent key, a value that is not a string and an empty string all read as "". `contains` must
// come before the lookup, because `[]` on a const json object requires the key to exist.
std::string Text(const json& data, const char* key) {
  return data.is_object() && data.contains(key) && data[key].is_string() ? data[key].get<std::string>() : "";
}

// A sound of the lane on its own child object, playing the clip the data names.
Ref<engine::AudioSource> Sound(GameObject& lane, const json& data, const char* key, const char* name) {
  const std::string clip = Text(data, key);
  // No clip named means no child object and a null source, so callers must test the result before
  // using it.
  if (clip.empty()) return nullptr;
  auto source = GameObject::Create(name, &lane.transform())->AddComponent<engine::AudioSource>();
  source->clip = engine::ClipLibrary::Get().Find(clip);
  source->loop = true;
  source->spatialBlend = 1.f;
  // An unknown clip is only logged: the lane still gets its source, with no clip in it.
  if (!source->clip)
    engine::Debug::LogError("Lane " + lane.name() + ": " + key + " names the clip \"" + clip +
                            "\", which is not in the clip table");
  return source;
}

// The lane's body with the common parts, its trigger, ride sound and painted meshes.
template <class Body, class Trigger>
Ref<Body> RideLane(GameObject& object, const json& data, const char* kind) {
  auto lane = object.AddComponent<Body>();
  // Keep this before `TriggerOn`: the trigger is given `lane->playerTarget`, and `Common` is the
  // only step here that receives the lane before that field is read.
  Common(*lane, object, kind);
  auto trigger = TriggerOn<Trigger>(object, lane->playerTarget);
  lane->trigger = trigger;
  if (trigger) trigger->audioSource = Sound(object, data, "rideSound", "RideSound");
  // Each entry is checked on its own, so one that is not a string, names no object or has no
  // MeshPart is skipped and the rest are still painted.
  if (data.is_object() && data.contains("paint") && data["paint"].is_array())
    for (const auto& path : data["paint"])
      if (path.is_string())
        if (auto part = Obj(object, path.get<std::string>()))
          if (auto mesh = part->GetComponent<MeshPart>()) lane->listChildMeshRenderer.push_back(mesh);
  return lane;
}

template <class Body>
Ref<::Lane> Climb(GameObject& object, const json& data, const char* kind) {
  auto lane = RideLane<Body, IceWallBridgeTrigger>(object, data, kind);
  // The path is read from the vehicle, so a lane without one has an empty `splineContainer`. The
  // word `template` is required because the type of `lane` depends on `Body`.
  if (lane->vehicle)
    lane->splineContainer = lane->vehicle->gameObject().template GetComponent<engine::SplineContainerComponent>();
  lane->moveAlongAudioSource = Sound(object, data, "moveAlongSound", "MoveAlongSound");
  return lane;
}

Ref<::Lane> RopeClimb(GameObject& object, const json& data) { return Climb<IceWallBridge>(object, data, "ropeClimb"); }
Ref<::Lane> WallClimb(GameObject& object, const json& data) { return Climb<IceWallBridge2>(object, data, "wallClimb"); }

Ref<::Lane> HookGun(GameObject& object, const json& data) {
  auto lane = RideLane<IceWallBridge3, IceWallBridgeTrigger>(object, data, "hookGun");
  lane->moveAlongAudioSource = Sound(object, data, "moveAlongSound", "MoveAlongSound");
  lane->hookShotAudioSource = Sound(object, data, "hookShotSound", "HookShotSound");
  // `Sound` makes looping sources; the shot has to be heard once per play.
  if (lane->hookShotAudioSource) lane->hookShotAudioSource->loop = false;
  lane->gunMoveParent = object.transform().Find("HookGun/Hook");
  if (auto gun = Obj(object, "HookGun")) {
    // The animator is added even when "gunController" is absent or finds nothing; it then simply
    // has no controller.
    lane->gunAnimator = gun->AddComponent<engine::Animator>();
    if (auto controller = lane_parts::Controller(Text(data, "gunController")))
      lane->gunAnimator->SetController(controller);
    lane->gunAnimatorAnimationEvent = gun->AddComponent<VehicleAnimationEvent>();
  }
  return lane;
}

// Returns the concrete body, not a `Lane`, so that callers can still set fields of their own ride.
// Unlike `Climb`, it takes the vehicle's SplineAnimate, which moves the vehicle, and not the bare
// curve.
template <class Body, class Trigger>
Ref<Body> Glide(GameObject& object, const json& data, const char* kind) {
  auto lane = RideLane<Body, Trigger>(object, data, kind);
  if (lane->vehicle) lane->spline = lane->vehicle->gameObject().template GetComponent<engine::SplineAnimate>();
  return lane;
}

Ref<::Lane> Paraglider(GameObject& object, const json& data) {
  return Glide<ParaglidingBridge, ParaglidingBridgeTrigger>(object, data, "paraglider");
}
Ref<::Lane> Zipline(GameObject& object, const json& data) {
  return Glide<ZiplineBridge, ZiplineBridgeTrigger>(object, data, "zipline");
}

Ref<::Lane> SantaCar(GameObject& object, const json& data) {
  auto lane = Glide<SantaBridge, SantaBridgeTrigger>(object, data, "santaCar");
  if (auto t = lane->trigger.template As<SantaBridgeTrigger>()) t->playerMovePos = object.transform().Find("PlayerMovePos");
  return lane;
}

template <class Body, class Trigger>
Ref<Body> Cart(GameObject& object, const json& data, const char* kind) {
  auto lane = Glide<Body, Trigger>(object, data, kind);
  // The lane stores its trigger under a base type, so it is cast back to reach the seat points; a
  // lane without a trigger skips them.
  if (auto t = lane->trigger.template As<Trigger>()) {
    t->targetTruckPos = object.transform().Find("TargetTruckPos");
    t->targetTruckPos2 = object.transform().Find("TargetTruckPos2");
  }
  return lane;
}

Ref<::Lane> SlideCart(GameObject& object, const json& data) {
  auto lane = Cart<SlideBridge, SlideBridgeTrigger>(object, data, "slideCart");
  lane->moveAlongAudioSource = Sound(object, data, "moveAlongSound", "MoveAlongSound");
  return lane;
}
Ref<::Lane> Snowmobile(GameObject& object, const json& data) {
  return Cart<SnowMobileBridge, SnowMobileBridgeTrigger>(object, data, "snowmobile");
}

}  // namespace

// The builders are local to this source file, so this is their only way out. Each name here equals
// the kind its builder passes to `RideLane`; change both together.
void RegisterRideLaneKinds() {
  RegisterLaneKind("ropeClimb", RopeClimb);
  RegisterLaneKind("wallClimb", WallClimb);
  RegisterLaneKind("hookGun", HookGun);
  RegisterLaneKind("paraglider", Paraglider);
  RegisterLaneKind("zipline", Zipline);
  RegisterLaneKind("santaCar", SantaCar);
  RegisterLaneKind("slideCart", SlideCart);
  RegisterLaneKind("snowmobile", Snowmobile);
}
