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
class Transform;
}

// The racer's ride animations (PlayerAnimation): a flag set to `on`, or the trigger that
// `on` picks (up or in when true, down or out when false); plain triggers ignore `on`.
enum class RideAnim {
  JumpInCannon, JumpTrampoline, Fly, Ride, FreeFall, Lift,
  ClimbRope, ClimbWall, Hook, Paragliding, Zipline, DriveCar, DriveSnowMobile, Slide,
};
// The model's animation events whose hooks a ride sets (the On...Action of AnimationEvent).
enum class RideEvent {
  TouchCart, JumpToCart, DriveParaglide, StopParaglide, LiftDone, Lower,
  InCar, DownFromCar, JumpUp, JumpDown, HookShot, HookSwing,
};

struct RacerLink {
  // --- the racer ---
  std::function<void(Player&, bool)> Walk;        // animation
  std::function<void(Player&, bool)> ForceRun;    // animation
  std::function<void(Player&)> Win;               // animation, a random win pose
  std::function<void(Player&)> Kick;              // animation trigger
  std::function<void(Player&, Emoji)> PlayEmoji;
  // The model's kick animation event runs this after its kick sound.
  std::function<void(Player&, std::function<void()>)> SetKickBallHook;
  // The ride hooks: the hook replaces the one the event ran before and stays set.
  std::function<void(Player&, RideEvent, std::function<void()>)> SetRideHook;
  std::function<void(Player&, RideAnim, bool)> Animate;
  // The race's speed lines (GameManager.SpeedTrailGO); rides show them for the human only.
  std::function<void(bool)> SetActiveSpeedTrail;
  std::function<void(Player&)> StopMove;  // the movement's: he no longer steers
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
