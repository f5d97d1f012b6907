#pragma once
// Relays a ride machine's animation events ("OnShoot", "OnShootDone") to the ride that
// owns the machine.
#include <functional>

#include "platform/engine/animation/animator.h"

class VehicleAnimationEvent : public engine::AnimationEventReceiver {
 public:
  std::function<void()> OnShootAction;
  std::function<void()> OnShootDoneAction;

  void Awake() override;
  void OnShoot();
  void OnShootDone();
};
