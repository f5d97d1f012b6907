/*
 * Ties two named animation events to hooks others may set; an event without a hook does nothing,
 * and a hook is copied first so it can be replaced mid-call.
 */
#include "gameplay/lanes/vehicle_animation_event.h"

void VehicleAnimationEvent::Awake() {
  RegisterAnimationEvent("OnShoot", std::function<void()>([this] { OnShoot(); }));
  RegisterAnimationEvent("OnShootDone", std::function<void()>([this] { OnShootDone(); }));
}

void VehicleAnimationEvent::OnShoot() {
  if (!OnShootAction) return;
  auto action = OnShootAction;  // the ride may set the next hook from inside
  action();
}

void VehicleAnimationEvent::OnShootDone() {
  if (!OnShootDoneAction) return;
  auto action = OnShootDoneAction;
  action();
}
