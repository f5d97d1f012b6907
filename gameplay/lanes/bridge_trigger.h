#pragma once
// A lane's trigger volume: recognises the lane's own racer (by body or ball), hands him
// to the lane body's ride, and finally carries him to the lane's end and lets him go.
#include <functional>
#include <string>

#include "gameplay/entity/entity.h"
#include "gameplay/racers/player.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics.h"

class BridgeTrigger : public Entity {
 public:
  std::function<void(engine::Ref<Player>)> OnTriggerAction;
  engine::Ref<Entity> ball;  // the racer's ball
  engine::Ref<Player> player;
  engine::Ref<engine::Transform> playerTarget;
  engine::Ref<engine::Collider> lockEnd;
  engine::Ref<engine::Collider> snowBallCollider;
  engine::Ref<engine::Collider> playerCollider;
  bool CareID = true;
  engine::Ref<engine::AudioSource> audioSource;

  void OnTriggerEnter(engine::Collider& other) final { OnEnter(other); }
  void OnTriggerStay(engine::Collider& other) final;
  void OnTriggerExit(engine::Collider& other) final;

  virtual void OnEnter(engine::Collider& other);
  virtual void OnTriggerSnowballEnter() {}
  virtual void OnTriggerSnowballStay() {}
  virtual void OnTriggerSnowballExit() {}
  virtual void OnTriggerPlayerEnter() {}
  virtual void OnTriggerPlayerStay() {}
  virtual void OnTriggerPlayerExit() {}
  // Carries the racer to playerTarget (through a point raised by height) and ends in OnDone.
  virtual void AddForceToPlayer(float height);

  void SetTriggerLockEnd(bool trigger);
  void PlayAudioOnTrigger();
  void StopAudioSource();
  void OnDone();
  void ReleasePlayer();
  void ResetPlayer();

  // The common ride protocol's take-over (leaveForceRun false keeps ForceRun as it is,
  // for kinds that set it right after) and hand-over.
  void TakeOver(bool leaveForceRun = true);
  void HandOver();
  // The landing end of a ride: the racer is at the lane's end already. `vehicle` is
  // hidden when given.
  void Land(const engine::Ref<engine::Transform>& vehicle);

  // A ride's steps run in order, each once. Step(n, fn) makes the hook of step n: it runs
  // fn only while this trigger and its racer live and the ride stands at step n, moving
  // it to n + 1 first. An event that comes late or twice (a clip raising it again, a hook
  // left on the racer or the machine after the ride) finds the ride elsewhere and does
  // nothing. The take-over is step 0 (Begin).
  std::function<void()> Step(int step, std::function<void()> fn);
  // Takes the racer over when no ride has begun yet; false when one has.
  bool Begin(bool leaveForceRun = true);
  int rideStep = 0;
  // The account's line for the ride, named with its article: "Ride: racer 2 rides the cannon".
  void TellRide(const std::string& ride) const;
  // Speed lines for the human only.
  static void SetActiveSpeedTrail(const Player& racer, bool active);

  // Jump speed of a racer: 5 for a bot, 6 for the human, times the posture factor.
  static float JumpSpeed(const Player& racer, MoveType posture);

 protected:
  // Whether a stay or a leave of this collider is followed: the ball or body accepted
  // on entering.
  virtual bool Follows(engine::Collider& other);
  engine::Ref<engine::Collider> OwnCollider() const;
  void SetOwnTrigger(bool trigger);
  // The jump-off's start: the racer stops steering, the lane opens and he jumps. Gives
  // his jump speed. Call with a racer.
  float TakeOff();
  // Runs the racer along the jump through the given points; OnDone when it completes.
  void JumpAlong(std::vector<glm::vec3> points, float duration);
};
