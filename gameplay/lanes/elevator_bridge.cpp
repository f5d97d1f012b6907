/*
 * Takes the racer up in the cabin through four steps that follow the take-over: ball lifted, cabin
 * up, door open, ball put down. Racer events drive the first and last, tweens the two between. A
 * step's hook is made with the trigger's Step, so the ride must reach the steps in the order of
 * their numbers.
 */
#include "gameplay/lanes/elevator_bridge.h"

#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/lanes/racer_link.h"
#include "platform/engine/tween/tween.h"

// ---- trigger ----

void ElevatorBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Begin()) return;
  TellRide("the elevator");
  engine::Transform& racer = player->transform();
  // Tied to the trigger, which rides inside the cabin, he goes up with it without a tween of his
  // own.
  racer.SetParent(&transform(), true);
  racer.SetLocalPosition({0.f, -0.5f, 0.f});
  racer.SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  auto& link = RacerLink::Get();
  racer::Call(link.Animate, *player, RideAnim::Lift, true);
  auto self = Self<ElevatorBridgeTrigger>();
  racer::Call(link.SetRideHook, *player, RideEvent::LiftDone, Step(kLifted, [self] {
                if (self) self->HandOver();
              }));
}

// ---- body ----

void ElevatorBridge::OnTriggerAction(engine::Ref<Player> player) {
  auto t = trigger;
  if (!t || !player) return;
  auto self = Self<ElevatorBridge>();
  auto up = t->Step(ElevatorBridgeTrigger::kUp, [self] {
    if (self) self->AtTop();
  });
  // Without a cabin the step runs at once, so the ride goes on instead of waiting for a tween; the
  // door below is handled the same way.
  if (!moveObject) {
    up();
    return;
  }
  engine::tween::LocalMoveY(*moveObject, kTop, kRideTime).OnComplete(up);
}

void ElevatorBridge::AtTop() {
  auto t = trigger;
  if (!t) return;
  ZorvSoundManager::Instance()->StopLoopSoundFx();
  t->StopAudioSource();
  auto self = Self<ElevatorBridge>();
  auto open = t->Step(ElevatorBridgeTrigger::kDoorOpen, [self] {
    if (!self || !self->trigger || !self->trigger->player) return;
    auto& link = RacerLink::Get();
    // By now the door's step has moved the ride from 3 to 4, so this hook can run as soon as the
    // Lower event comes.
    auto jumpOff = self->trigger->Step(ElevatorBridgeTrigger::kLowered, [self] {
      if (self && self->trigger) self->trigger->AddForceToPlayer(0.f);
    });
    Player& racer = *self->trigger->player;
    racer::Call(link.Animate, racer, RideAnim::Lift, false);
    racer::Call(link.SetRideHook, racer, RideEvent::Lower, jumpOff);
  });
  if (!door) {
    open();
    return;
  }
  engine::tween::LocalMoveY(*door, kDoorOpen, kDoorTime).OnComplete(open);
}
