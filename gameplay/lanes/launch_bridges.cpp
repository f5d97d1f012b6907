/*
 * Runs a cannon or trampoline ride from the racer's entry to his landing. The trigger jumps him in
 * and fires, OnShoot frees him from the launcher, and the lane body carries him along the spline
 * until OnFlightDone ends the flight. The callbacks between these stages go through the trigger's
 * Step with rising step numbers, and test their owner before use because it may be gone by then.
 */
#include "gameplay/lanes/launch_bridges.h"

#include "gameplay/lanes/racer_link.h"
#include "gameplay/lanes/ride_steps.h"
#include "platform/engine/tween/tween.h"

namespace {

constexpr const char* kFire = "jump";  // the launcher's trigger that plays its shot

}  // namespace

// ---- the flight ----

void LaunchBridge::OnTriggerAction(engine::Ref<Player> player) {
  auto t = Trigger();
  if (!t || !player) return;
  auto& link = RacerLink::Get();
  engine::Transform& racer = player->transform();
  if (vehicle) {
    racer.SetParent(vehicle.Get(), false);
    racer.SetLocalPosition(glm::vec3(0.f));
    racer.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  }
  if (t->ball && player->liftPos) t->ball->transform().SetPosition(player->liftPos->position());
  racer::Call(link.PlayEmoji, *player, Emoji::SlideOrFreeFall);
  auto self = Self<LaunchBridge>();
  auto flightDone = t->Step(FlightStep(), [self] {
    if (self) self->OnFlightDone();
  });
  if (moveSpline) {
    // Set on each ride before Play, so the callback of an earlier ride is never the one that runs
    // at the end.
    moveSpline->OnDone = flightDone;
    moveSpline->Play();
  }
  ride::PlayAlong(moveAlongAudioSource);
  StartCoroutine(IELand(player));
  if (!moveSpline) flightDone();  // no path: he is where the flight ends
}

engine::Routine LaunchBridge::IELand(engine::Ref<Player> player) {
  co_await engine::WaitForSeconds(FlyTime());
  // The racer can leave the scene during the wait, so he is tested again before his pose is
  // touched.
  if (player) racer::Call(RacerLink::Get().Animate, *player, RideAnim::Fly, false);
}

void CannonBridge::OnFlightDone() {
  auto t = Trigger();
  if (!t) return;
  if (moveSpline) EndAtLaneEnd(*moveSpline);
  if (moveAlongAudioSource) moveAlongAudioSource->Stop();
  t->Land(vehicle);
}

void TrampolineBridge::OnFlightDone() {
  auto t = Trigger();
  if (!t || !t->player) return;
  if (moveSpline) EndAtLaneEnd(*moveSpline);
  t->StopAudioSource();
  if (moveAlongAudioSource) moveAlongAudioSource->Stop();
  auto& link = RacerLink::Get();
  auto self = Self<TrampolineBridge>();
  // The landing waits for the racer's JumpDown event, where the cannon lands at once. The hook
  // goes in before the pose changes, so an event raised by that change finds it.
  racer::Call(link.SetRideHook, *t->player, RideEvent::JumpDown,
              t->Step(TrampolineBridgeTrigger::kJumpDown, [self] {
                if (!self) return;
                if (auto trigger = self->Trigger()) trigger->Land(self->vehicle);
              }));
  racer::Call(link.Animate, *t->player, RideAnim::JumpTrampoline, false);
}

void TrampolineBridge::SetBridgeColor(glm::vec4 color) {
  if (skinnedMesh && skinnedMesh->materials.size() > 1) skinnedMesh->materials[1].color = color;
}

// ---- the launchers' triggers ----

void LaunchTrigger::JumpIn(float seconds, std::function<void()> done) {
  engine::Transform& racer = player->transform();
  const glm::vec3 here = racer.position();
  // A missing first point falls back to where he stands, and a missing second to the first. With
  // only jumpInPos1 the path is that point twice, and done is still called from its end.
  const glm::vec3 a = jumpInPos1 ? jumpInPos1->position() : here;
  const glm::vec3 b = jumpInPos2 ? jumpInPos2->position() : a;
  engine::tween::Path(racer, {a, b}, seconds).SetEase(engine::Ease::Linear).OnComplete(std::move(done));
}

std::function<void()> LaunchTrigger::ShootAt(int shot) {
  auto self = Self<LaunchTrigger>();
  return Step(shot, [self] {
    if (self) self->OnShoot();
  });
}

void LaunchTrigger::ArmShot(const engine::Ref<VehicleAnimationEvent>& relay, int shot) {
  if (relay) relay->OnShootAction = ShootAt(shot);
}

void LaunchTrigger::Fire(const engine::Ref<engine::Transform>& seat, const engine::Ref<engine::Animator>& launcher,
                         int shot) {
  auto shoot = ShootAt(shot);
  if (seat) player->transform().SetParent(seat.Get(), true);
  // A launcher that can play its shot raises OnShoot later through the relay, so ArmShot must have
  // run before this. Otherwise the shot is called right here.
  if (launcher && launcher->HasParameter(kFire)) {
    launcher->SetTrigger(kFire);
    return;
  }
  shoot();
}

void LaunchTrigger::OnShootDone() {
  // He must leave the seat first: a lane without a vehicle gives him no new parent, and he would
  // stay tied to the launcher in flight.
  ride::Unparent(*player);
  HandOver();
}

// ---- the cannon ----

void CannonBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Begin()) return;
  TellRide("the cannon");
  OnCungDone();
}

void CannonBridgeTrigger::OnCungDone() {
  auto self = Self<CannonBridgeTrigger>();
  JumpIn(0.4f, Step(kInBarrel, [self] {
           if (self) self->OnPlayerJumpInCannon();
         }));
  racer::Call(RacerLink::Get().Animate, *player, RideAnim::JumpInCannon, true);
  ArmShot(cannonAnimationEvent, kShot);
}

void CannonBridgeTrigger::OnPlayerJumpInCannon() { Fire(canonCylinder, cannonAnimator, kShot); }

void CannonBridgeTrigger::OnShoot() {
  if (shootEffect) shootEffect->Play();
  // LaunchBridge::IELand clears this pose again after the cannon's FlyTime of 1 second.
  racer::Call(RacerLink::Get().Animate, *player, RideAnim::Fly, true);
  OnShootDone();
}

// ---- the trampoline ----

void TrampolineBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Begin()) return;
  TellRide("the trampoline");
  PlayerJump();
}

void TrampolineBridgeTrigger::PlayerJump() {
  auto& link = RacerLink::Get();
  auto self = Self<TrampolineBridgeTrigger>();
  racer::Call(link.SetRideHook, *player, RideEvent::JumpUp, Step(kJumpUp, [self] {
                if (!self) return;
                // Two waits in a row: the JumpUp event starts this hop of 0.25 seconds, and the
                // end of the hop fires the trampoline.
                self->JumpIn(0.25f, self->Step(kOnTrampoline, [self] {
                  if (self) self->OnPlayerJump();
                }));
              }));
  racer::Call(link.Animate, *player, RideAnim::JumpTrampoline, true);
  ArmShot(trampolineAnimationEvent, kShot);
}

void TrampolineBridgeTrigger::OnPlayerJump() { Fire(trampolineJumpPos, trampolineAnimator, kShot); }

void TrampolineBridgeTrigger::OnShoot() {
  if (shootEffect) shootEffect->Play();
  OnShootDone();
}
