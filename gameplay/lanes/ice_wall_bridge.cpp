/*
 * Carries a racer up the wall by rope, by hand or by hook gun, and throws him off the top. The
 * trigger claims him and hands him to the body at once. The rope and wall bodies move him along
 * the knots with one tween, while the hook gun waits first for the racer's HookShot event and then
 * for the gun's own. Both ways end in OffTheTop, which frees him before the jump. climbing_ and
 * phase_ keep a second call from starting or ending a climb twice.
 */
#include "gameplay/lanes/ice_wall_bridge.h"

#include <cmath>
#include <string>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/math/math_ext.h"
#include "platform/engine/tween/tween.h"

// ---- trigger ----

void IceWallBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Claim(rideName)) return;
  // No animation event is awaited here: the body's ride starts within this same call.
  OnJumpToCartDone();
}

void IceWallBridgeTrigger::AddForceToPlayer(float height) {
  if (!player) return;
  auto& link = RacerLink::Get();
  Player& p = *player;
  const float speed = JumpSpeed(p, racer::Read(link.GetMoveType, MoveType::Normal, p));
  racer::Call(link.SetCanMove, p, false);
  SetOwnTrigger(true);
  ride::Posture(p, RideAnim::Hook, false);
  const glm::vec3 p0 = p.transform().position();
  const glm::vec3 p2 = playerTarget ? playerTarget->position() : p0;
  // The midpoint is raised by height: from (0, 4, 0) to (0, 4, 2) with height 0.5 he passes
  // through (0, 4.5, 1).
  const glm::vec3 p1 = (p0 + p2) * 0.5f + glm::vec3(0.f, height, 0.f);
  // Time is taken from the straight distance, not the raised path: 3 units at speed 6 take 0.5
  // seconds.
  float duration = glm::length(p2 - p0) / speed;
  // A speed of zero gives infinity or NaN here and a negative one a negative time; all become a
  // jump of no duration.
  if (!std::isfinite(duration) || duration < 0.f) duration = 0.f;
  auto self = Self<IceWallBridgeTrigger>();
  engine::tween::Path(p.transform(), {p1, p2}, duration)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self] {
        if (!self) return;
        // The sound comes before OnDone, which ends the ride and may let go of the racer.
        if (self->player) ride::HumanLandingSound(*self->player);
        self->OnDone();
      });
}

void IceWallBridgeTrigger::OffTheTop(Player& racer, const engine::Ref<engine::AudioSource>& climbingSound) {
  ride::Stop(climbingSound);
  ride::HumanHaptic(racer);
  // He must leave the vehicle before the jump and before the callers hide it, or he would be
  // hidden along with it.
  ride::Unparent(racer);
  ride::BallBack(racer);
  auto self = Self<IceWallBridgeTrigger>();  // the jump's end lets this trigger go
  AddForceToPlayer(IceWallBridge::kJumpHeight);
  if (self) StopAudioSource();
}

// ---- rope and wall ----

void IceWallBridge::Awake() {
  // Cleared first, so that running this again does not double the knots.
  path.clear();
  if (!splineContainer) return;
  for (const auto& knot : splineContainer->Spline().Knots()) path.push_back(knot.Position);
}

void IceWallBridge::StartHook() {
  Bridge::StartHook();
  // RideName is virtual, so the wall climb gets its own name through this same code. With a
  // trigger of another type nothing is set.
  if (auto t = trigger.As<IceWallBridgeTrigger>()) t->rideName = RideName();
}

void IceWallBridge::OnTriggerAction(engine::Ref<Player> player) {
  if (!player || climbing_) return;
  climbing_ = true;
  Player& p = *player;
  if (vehicle) {
    // The knots are in the vehicle's local space, so he has to be its child before LocalPath can
    // move him along them.
    p.transform().SetParent(vehicle, true);
    p.transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    p.transform().SetLocalPosition(glm::vec3(0.f));
  }
  if (p.climbPos) ride::BallAt(p, p.climbPos->position());
  ride::PlayAlong(moveAlongAudioSource);
  ride::Posture(p, ClimbPose(), true);
  // A path of fewer than two knots leaves him where he is for the climb's time; the
  // jump then still takes him to the lane's end.
  auto self = Self<IceWallBridge>();
  engine::tween::LocalPath(p.transform(), path, kClimbSeconds)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, player] {
        if (self) self->OnMoveDone(player);
      });
}

void IceWallBridge::OnMoveDone(engine::Ref<Player> player) {
  if (!player || !climbing_) return;
  // Cleared before anything else, so that a second call for the same climb returns above.
  climbing_ = false;
  Player& p = *player;
  if (auto t = trigger.As<IceWallBridgeTrigger>()) t->OffTheTop(p, moveAlongAudioSource);
  ride::Posture(p, ClimbPose(), false);
  if (vehicle) vehicle->gameObject().SetActive(false);
}

// ---- hook gun ----

void IceWallBridge3::StartHook() {
  Bridge::StartHook();
  if (auto t = trigger.As<IceWallBridgeTrigger>()) t->rideName = "the hook gun";
}

void IceWallBridge3::OnTriggerAction(engine::Ref<Player> player) {
  // The phase goes from Idle through Aiming and Pulled to Done and is never set back, so one lane
  // object gives one hook ride.
  if (!player || phase_ != Phase::Idle) return;
  phase_ = Phase::Aiming;
  rider_ = player;
  Player& p = *player;
  // He is not the gun's child yet, so the local hook point is turned into a world position for the
  // tween.
  const glm::vec3 at = gunMoveParent ? gunMoveParent->TransformPoint(kHookPosition) : p.transform().position();
  engine::tween::Move(p.transform(), at, kToGunSeconds);
  auto self = Self<IceWallBridge3>();
  ride::Hook(p, RideEvent::HookShot, self, [self] { self->OnHookShot(); });
  ride::Posture(p, RideAnim::Hook, true);
}

void IceWallBridge3::OnHookShot() {
  if (phase_ != Phase::Aiming) return;
  phase_ = Phase::Pulled;
  if (!rider_) return;  // gone mid-ride: nothing more to do
  Player& p = *rider_;
  if (vehicle) vehicle->gameObject().SetActive(true);
  if (gunMoveParent) {
    p.transform().SetParent(gunMoveParent, true);
    p.transform().SetLocalRotation(engine::math::Euler(kHookEuler));
    p.transform().SetLocalPosition(kHookPosition);
  }
  if (p.climbPos) ride::BallAt(p, p.climbPos->position());
  // Without a gun that plays "Shot" and tells when it is done, he would hang there for
  // good: he lets go at once.
  if (!gunAnimator || !gunAnimator->HasParameter("Shot") || !gunAnimatorAnimationEvent) {
    engine::Debug::LogWarning("Hook gun of lane " + std::to_string(ID) + ": no gun to pull racer " +
                              std::to_string(p.ID) + " up; he jumps off where he is");
    OnMoveDone(rider_);
    return;
  }
  auto self = Self<IceWallBridge3>();
  auto rider = rider_;
  // Assigned before the trigger below starts the shot, whose end calls it.
  gunAnimatorAnimationEvent->OnShootDoneAction = [self, rider] {
    if (self) self->OnMoveDone(rider);
  };
  gunAnimator->SetTrigger("Shot");
  ride::PlayAlong(hookShotAudioSource);
  ride::PlayAlong(moveAlongAudioSource);
}

void IceWallBridge3::OnMoveDone(engine::Ref<Player> player) {
  // Only a racer being pulled can let go, so a repeated or late signal from the gun changes
  // nothing.
  if (phase_ != Phase::Pulled) return;
  phase_ = Phase::Done;
  if (!player) return;
  if (auto t = trigger.As<IceWallBridgeTrigger>()) t->OffTheTop(*player, moveAlongAudioSource);
  if (vehicle) vehicle->gameObject().SetActive(false);
}
