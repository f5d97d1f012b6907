#pragma once
// The climbs up an ice wall: a rope (IceWallBridge), the wall itself (IceWallBridge2) and
// a hook gun that pulls the racer up (IceWallBridge3). One trigger serves all three; each
// ends with a small jump from the top of the wall to the lane's end.
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/ride_steps.h"
#include "gameplay/lanes/vehicle_animation_event.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/spline/spline_components.h"

class IceWallBridgeTrigger : public RideTrigger {
 public:
  IceWallBridgeTrigger() { CareID = true; }
  // What the account calls the ride ("the rope climb"); set by the lane body.
  const char* rideName = "the ice wall";

  void OnTriggerPlayerEnter() override;
  // The hand-over; the take-over runs it at once.
  void OnJumpToCartDone() { HandOverOnce(); }
  // From the top: the hook lets go ("Hook Off"), he jumps through the raised midpoint to
  // the lane's end, and the human hears his landing.
  void AddForceToPlayer(float height) override;
  // At the top of the wall: the climbing sound stops, the human feels it, he lets go
  // (keeping his world pose), his ball goes back and he jumps off.
  void OffTheTop(Player& racer, const engine::Ref<engine::AudioSource>& climbingSound);
};

// The rope climb; the wall climb is the same with its own posture.
class IceWallBridge : public Bridge {
 public:
  static constexpr float kClimbSeconds = 5.f;
  static constexpr float kJumpHeight = 0.5f;

  engine::Ref<engine::AudioSource> moveAlongAudioSource;
  engine::Ref<engine::SplineContainerComponent> splineContainer;
  // The climbing path: the first spline's knots, in the spline's local space (which is
  // the vehicle's), copied when the lane is created.
  std::vector<glm::vec3> path;

  void Awake() override;
  void StartHook() override;
  void OnTriggerAction(engine::Ref<Player> player) override;
  void OnMoveDone(engine::Ref<Player> player);

 protected:
  virtual RideAnim ClimbPose() const { return RideAnim::ClimbRope; }
  virtual const char* RideName() const { return "the rope climb"; }

 private:
  bool climbing_ = false;
};

class IceWallBridge2 : public IceWallBridge {
 protected:
  RideAnim ClimbPose() const override { return RideAnim::ClimbWall; }
  const char* RideName() const override { return "the wall climb"; }
};

class IceWallBridge3 : public Bridge {
 public:
  // The racer's pose on the hook, local to gunMoveParent.
  inline static const glm::vec3 kHookPosition{0.0039f, -0.0335f, -0.082f};
  inline static const glm::vec3 kHookEuler{47.467297f, 2.743f, 0.f};
  static constexpr float kToGunSeconds = 0.1f;

  engine::Ref<engine::AudioSource> moveAlongAudioSource;
  engine::Ref<engine::AudioSource> hookShotAudioSource;
  engine::Ref<engine::Animator> gunAnimator;  // its "Shot" trigger plays the pull
  engine::Ref<engine::Transform> gunMoveParent;
  engine::Ref<VehicleAnimationEvent> gunAnimatorAnimationEvent;

  void StartHook() override;
  void OnTriggerAction(engine::Ref<Player> player) override;
  void OnMoveDone(engine::Ref<Player> player);

 private:
  enum class Phase { Idle, Aiming, Pulled, Done };
  void OnHookShot();
  engine::Ref<Player> rider_;
  Phase phase_ = Phase::Idle;
};
