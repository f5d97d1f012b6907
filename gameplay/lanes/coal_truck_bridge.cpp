/*
 * Runs the cart ride as a chain of numbered steps. The trigger takes the racer over, and two of
 * his animation events move him into the cart and then hand him to the body. The body ties him to
 * the vehicle and plays the spline mover, whose updates check for the break-away and whose end
 * lands him. Both classes use the trigger's step counter, so a callback out of turn does nothing.
 */
#include "gameplay/lanes/coal_truck_bridge.h"

#include "gameplay/lanes/racer_link.h"
#include "gameplay/lanes/ride_steps.h"
#include "platform/engine/tween/tween.h"

// ---- trigger ----

void CoalTruckBridgeTrigger::OnTriggerPlayerEnter() {
  if (!Begin()) return;
  TellRide("the mine cart");
  auto& link = RacerLink::Get();
  auto self = Self<CoalTruckBridgeTrigger>();
  // Both hooks go on before the Ride animation starts below, so that none of its events can come
  // before its hook.
  racer::Call(link.SetRideHook, *player, RideEvent::TouchCart, Step(kTouchCart, [self] {
                if (!self || !self->player) return;
                engine::Transform& racer = self->player->transform();
                const glm::vec3 here = racer.position();
                const glm::vec3 a = self->targetTruckPos2 ? self->targetTruckPos2->position() : here;
                // Without targetTruckPos the path ends at its first point; with neither target he
                // stays where he is for the half second.
                const glm::vec3 b = self->targetTruckPos ? self->targetTruckPos->position() : a;
                engine::tween::Path(racer, {a, b}, 0.5f);
              }));
  racer::Call(link.SetRideHook, *player, RideEvent::JumpToCart, Step(kInCart, [self] {
                if (self) self->OnJumpToCartDone();
              }));
  racer::Call(link.Animate, *player, RideAnim::Ride, true);
}

void CoalTruckBridgeTrigger::OnJumpToCartDone() { HandOver(); }

// ---- body ----

void CoalTruckBridge::OnTriggerAction(engine::Ref<Player> racer) {
  auto t = trigger;
  if (!t || !racer) return;
  player = racer;
  engine::Transform& body = racer->transform();
  if (vehicle) body.SetParent(vehicle.Get(), true);
  body.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  racer->SetActiveBridgeCam(true);
  auto self = Self<CoalTruckBridge>();
  auto land = t->Step(CoalTruckBridgeTrigger::kRide, [self] {
    if (self) self->OnLand();
  });
  if (!moveSpline) {
    land();  // no track: the ride is over where it began
    return;
  }
  moveSpline->Updated = [self](glm::vec3 position, glm::quat rotation) {
    if (self) self->OnUpdate(position, rotation);
  };
  moveSpline->OnDone = land;
  moveSpline->Play();
}

void CoalTruckBridge::OnUpdate(glm::vec3 position, glm::quat) {
  // With a break distance of 1, a cart 1.2 away stays and one 0.9 away breaks off; cartOut lets
  // this happen only once.
  if (cartOut || !breakPos || glm::length(position - breakPos->position()) >= kBreakDistance) return;
  cartOut = true;
  ride::PlayAlong(moveAlongAudioSource);
  if (cart) cart->SetParent(&transform(), true);  // it stays behind; the vehicle goes on
  if (!player) return;
  auto& link = RacerLink::Get();
  racer::Call(link.Animate, *player, RideAnim::FreeFall, true);
  racer::Call(link.PlayEmoji, *player, Emoji::SlideOrFreeFall);
}

void CoalTruckBridge::OnLand() {
  auto t = trigger;
  if (!t || !t->player) return;
  // Land expects the racer at the lane's end already, so this has to come before it.
  if (moveSpline) EndAtLaneEnd(*moveSpline);
  if (moveAlongAudioSource) moveAlongAudioSource->Stop();
  // Held here so that the camera can be reset after Land, whatever becomes of the trigger's
  // player.
  auto rider = t->player;
  racer::Call(RacerLink::Get().Animate, *rider, RideAnim::FreeFall, false);
  t->Land(vehicle);
  rider->SetActiveBridgeCam(false);
}
