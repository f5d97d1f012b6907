#pragma once
// The launch rides: the cannon and the trampoline. The racer jumps into the launcher, is
// shot when the launcher's clip raises "OnShoot", flies along the lane's spline with the
// vehicle and lands at the lane's end.
#include <functional>

#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/bridge_trigger.h"
#include "gameplay/lanes/move_along_spline.h"
#include "gameplay/lanes/vehicle_animation_event.h"
#include "gameplay/racers/skin_mesh_renderer.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/routine/routine.h"

// What the two launchers' lane bodies share: the flight.
class LaunchBridge : public Bridge {
 public:
  engine::Ref<engine::AudioSource> moveAlongAudioSource;
  engine::Ref<MoveAlongeSpline> moveSpline;

  // The flight: the racer on the vehicle, his ball at his lift anchor, the spline, the
  // flight sound and the routine that ends the flying pose.
  void OnTriggerAction(engine::Ref<Player> player) override;
  // Waits the kind's flying time, then clears the flying pose.
  engine::Routine IELand(engine::Ref<Player> player);

 protected:
  // Seconds of flight before the flying pose ends.
  virtual float FlyTime() const = 0;
  // The end of the spline.
  virtual void OnFlightDone() = 0;
  engine::Ref<BridgeTrigger> Trigger() const { return trigger; }
  // The ride step the end of the spline stands at.
  virtual int FlightStep() const = 0;
};

// What the two launchers' triggers share: the jump in, the launcher that fires and the shot.
class LaunchTrigger : public BridgeTrigger {
 public:
  LaunchTrigger() { CareID = true; }
  engine::Ref<engine::Transform> jumpInPos1, jumpInPos2;
  engine::Ref<engine::ParticleSystem> shootEffect;

  // The launcher fires; ends in OnShootDone.
  virtual void OnShoot() = 0;
  // Out of the launcher and on to the lane's flight.
  void OnShootDone();

 protected:
  // The jump into the launcher through jumpInPos1 and jumpInPos2, straight and even.
  void JumpIn(float seconds, std::function<void()> done);
  // The launcher's "OnShoot" (through `relay`) shoots at the ride step `shot`.
  void ArmShot(const engine::Ref<VehicleAnimationEvent>& relay, int shot);
  // The racer sits at `seat` and `launcher` fires. Without a launcher that can fire the
  // shot comes at once, so the ride still goes on.
  void Fire(const engine::Ref<engine::Transform>& seat, const engine::Ref<engine::Animator>& launcher, int shot);

 private:
  std::function<void()> ShootAt(int shot);
};

class CannonBridgeTrigger : public LaunchTrigger {
 public:
  engine::Ref<engine::Animator> cannonAnimator;
  engine::Ref<VehicleAnimationEvent> cannonAnimationEvent;
  engine::Ref<engine::Transform> canonCylinder;

  void OnTriggerPlayerEnter() override;
  // The jump into the cannon.
  void OnCungDone();
  // In the barrel: the cannon fires.
  void OnPlayerJumpInCannon();
  void OnShoot() override;

  // Ride steps after the take-over.
  enum : int { kInBarrel = 1, kShot = 2, kFlight = 3 };
};

class CannonBridge : public LaunchBridge {
 protected:
  float FlyTime() const override { return 1.f; }
  void OnFlightDone() override;
  int FlightStep() const override { return CannonBridgeTrigger::kFlight; }
};

class TrampolineBridgeTrigger : public LaunchTrigger {
 public:
  engine::Ref<engine::Animator> trampolineAnimator;
  engine::Ref<VehicleAnimationEvent> trampolineAnimationEvent;
  engine::Ref<engine::Transform> trampolineJumpPos;

  void OnTriggerPlayerEnter() override;
  // Up on the trampoline, at the racer's "OnJumpUp".
  void PlayerJump();
  // On the trampoline: it throws him.
  void OnPlayerJump();
  void OnShoot() override;

  enum : int { kJumpUp = 1, kOnTrampoline = 2, kShot = 3, kFlight = 4, kJumpDown = 5 };
};

class TrampolineBridge : public LaunchBridge {
 public:
  engine::Ref<SkinMeshRenderer> skinnedMesh;

  // Only the trampoline's second material takes the lane's colour.
  void SetBridgeColor(glm::vec4 color) override;

 protected:
  float FlyTime() const override { return 1.5f; }
  void OnFlightDone() override;
  int FlightStep() const override { return TrampolineBridgeTrigger::kFlight; }
};
