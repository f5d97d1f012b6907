#include "gameplay/lanes/launch_bridges.h"

#include "gameplay/lanes/racer_link.h"
#include "gameplay/lanes/ride_steps.h"
#include "platform/engine/tween/tween.h"

namespace {

constexpr const char* kFire = "jump";  // the launcher's trigger that plays its shot

// The jump into the launcher: through the two points, straight and even.
void JumpIn(BridgeTrigger& t, const engine::Ref<engine::Transform>& p1, const engine::Ref<engine::Transform>& p2,
            float seconds, std::function<void()> done) {
  engine::Transform& racer = t.player->transform();
  const glm::vec3 here = racer.position();
  const glm::vec3 a = p1 ? p1->position() : here;
  const glm::vec3 b = p2 ? p2->position() : a;
  engine::tween::Path(racer, {a, b}, seconds).SetEase(engine::Ease::Linear).OnComplete(std::move(done));
}

// The racer sits in the launcher, and the launcher fires. Without a launcher that can
// fire the shot comes at once, so the ride still goes on.
void Fire(BridgeTrigger& t, const engine::Ref<engine::Transform>& seat, const engine::Ref<engine::Animator>& launcher,
          const std::function<void()>& shoot) {
  if (seat) t.player->transform().SetParent(seat.Get(), true);
  if (launcher && launcher->HasParameter(kFire)) {
    launcher->SetTrigger(kFire);
    return;
  }
  if (shoot) shoot();
}

// Out of the launcher and on to the lane's flight.
void Shot(BridgeTrigger& t) {
  ride::Unparent(*t.player);
  t.HandOver();
}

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
    moveSpline->OnDone = flightDone;
    moveSpline->Play();
  }
  ride::PlayAlong(moveAlongAudioSource);
  StartCoroutine(IELand(player));
  if (!moveSpline) flightDone();  // no path: he is where the flight ends
}

engine::Routine LaunchBridge::IELand(engine::Ref<Player> player) {
  co_await engine::WaitForSeconds(FlyTime());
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

// ---- the cannon ----

void CannonBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Begin()) return;
  TellRide("the cannon");
  OnCungDone();
}

void CannonBridgeTrigger::OnCungDone() {
  auto self = Self<CannonBridgeTrigger>();
  JumpIn(*this, jumpInPos1, jumpInPos2, 0.4f, Step(kInBarrel, [self] {
           if (self) self->OnPlayerJumpInCannon();
         }));
  racer::Call(RacerLink::Get().Animate, *player, RideAnim::JumpInCannon, true);
  if (cannonAnimationEvent) cannonAnimationEvent->OnShootAction = Step(kShot, [self] {
    if (self) self->OnShoot();
  });
}

void CannonBridgeTrigger::OnPlayerJumpInCannon() {
  auto self = Self<CannonBridgeTrigger>();
  Fire(*this, canonCylinder, cannonAnimator, Step(kShot, [self] {
         if (self) self->OnShoot();
       }));
}

void CannonBridgeTrigger::OnShoot() {
  if (shootEffect) shootEffect->Play();
  racer::Call(RacerLink::Get().Animate, *player, RideAnim::Fly, true);
  OnShootDone();
}

void CannonBridgeTrigger::OnShootDone() { Shot(*this); }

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
                JumpIn(*self, self->jumpInPos1, self->jumpInPos2, 0.25f, self->Step(kOnTrampoline, [self] {
                         if (self) self->OnPlayerJump();
                       }));
              }));
  racer::Call(link.Animate, *player, RideAnim::JumpTrampoline, true);
  if (trampolineAnimationEvent) trampolineAnimationEvent->OnShootAction = Step(kShot, [self] {
    if (self) self->OnShoot();
  });
}

void TrampolineBridgeTrigger::OnPlayerJump() {
  auto self = Self<TrampolineBridgeTrigger>();
  Fire(*this, trampolineJumpPos, trampolineAnimator, Step(kShot, [self] {
         if (self) self->OnShoot();
       }));
}

void TrampolineBridgeTrigger::OnShoot() {
  if (shootEffect) shootEffect->Play();
  OnShootDone();
}

void TrampolineBridgeTrigger::OnShootDone() { Shot(*this); }
