#pragma once
// What the lanes, the finish and the kick ask of a racer and of his ball.
//
// Lanes drive racers only through this table, one per engine, which holds the game's
// racers by default; tests put small stand-ins in it (`Set`, and `Reset` to go back). A missing entry does
// nothing and reads as a neutral value (no ball, size 0, posture Normal). Balls are seen
// as entities (the ball component carries the racer's ID).
#include <functional>

#include "foundation/constants/shared_enums.h"
#include "gameplay/entity/entity.h"
#include "gameplay/racers/player.h"
#include "platform/engine/core/object.h"

namespace engine {
class Collider;
}

// The racer's postures on the climb, glide and vehicle rides (one animation operation
// each: ClimbRope(on), Hook(on), DriveCar(on), ...; Ride is a trigger and ignores `on`).
enum class RidePose { ClimbRope, ClimbWall, Hook, Paragliding, Zipline, DriveCar, DriveSnowMobile, Slide, Ride };
// The model's animation events those rides wait on.
enum class RideEvent { HookShot, DriveParaglide, StopParaglide, SitInCar, DownFromCar, TouchCart };

struct RacerLink {
  // --- the racer ---
  std::function<void(Player&, bool)> Walk;        // animation
  std::function<void(Player&, bool)> ForceRun;    // animation
  std::function<void(Player&)> Win;               // animation, a random win pose
  std::function<void(Player&)> Kick;              // animation trigger
  std::function<void(Player&, Emoji)> PlayEmoji;
  // The model's kick animation event runs this after its kick sound.
  std::function<void(Player&, std::function<void()>)> SetKickBallHook;
  std::function<void(Player&)> StopMove;
  std::function<void(Player&, bool)> SetCanMove;
  std::function<bool(Player&)> MoveOnBridge;
  std::function<void(Player&, bool)> SetMoveOnBridge;
  std::function<void(Player&, MoveType)> SetMoveType;
  std::function<MoveType(Player&)> GetMoveType;
  std::function<void(Player&)> UpdateMoveType;
  std::function<void(Player&, bool)> SetActiveCharacterController;
  std::function<void(Player&, bool)> Jump;
  // Movement Init(id, moveable): a bot picks its next target.
  std::function<void(Player&, int, bool)> InitMovement;
  std::function<void(Player&, bool)> SetPlanToMoveToTarget;  // bots only
  std::function<engine::Ref<Entity>(Player&)> BallOf;
  // --- climb, glide and vehicle rides ---
  std::function<void(Player&, RidePose, bool)> RidePosture;
  // The ride's hook on one of the model's animation events; it replaces the one before.
  std::function<void(Player&, RideEvent, std::function<void()>)> SetRideHook;

  // --- the ball ---
  // The ball of a collider on the ball layer (the component on the collider's parent).
  std::function<engine::Ref<Entity>(engine::Collider&)> BallOfCollider;
  std::function<engine::Ref<Player>(Entity&)> Owner;
  std::function<float(Entity&)> CurrentScale;
  std::function<float(Entity&)> ScaleToApear;
  std::function<void(Entity&, bool)> SetEnableCollider;
  std::function<void(Entity&)> SetDefaultPos;
  // InscreaseScaleByDistance: grows with a positive distance, melts with a negative one.
  std::function<void(Entity&, float)> InscreaseScaleByDistance;
  std::function<void(Entity&, float)> ForceScaleTo;  // ForceScaleTo(size, -1)
  std::function<void(Entity&, bool)> Roll;
  std::function<void(Entity&)> HitFlat;  // Hit(false): smash sound, burst, size 0
  // A copy of the ball object under `parent`, keeping its local pose values.
  std::function<engine::Ref<Entity>(Entity&, engine::Transform&)> CopyBall;

  static RacerLink& Get();
  static void Set(RacerLink link);
  static void Reset();
};

// Calls through the table; a missing entry does nothing.
namespace racer {
template <class Fn, class... Args>
void Call(const Fn& fn, Args&&... args) {
  if (fn) fn(std::forward<Args>(args)...);
}
template <class R, class Fn, class... Args>
R Read(const Fn& fn, R fallback, Args&&... args) {
  return fn ? fn(std::forward<Args>(args)...) : fallback;
}
}  // namespace racer
