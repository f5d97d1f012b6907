#pragma once
// The relay on each skin model: the model's clips raise events by name at fixed times,
// and each is forwarded to the racer's movement, the racer, or a hook the current ride
// has set. A hook stays set after it fired; the next ride that uses it replaces it.
#include <functional>

#include "platform/engine/animation/animator.h"
#include "platform/engine/core/object.h"

class Player;

class AnimationEvent : public engine::AnimationEventReceiver {
 public:
  using Hook = std::function<void()>;
  Hook OnKickBallAction;
  Hook OnTouchCartAction;
  Hook OnJumpToCartAction;
  Hook OnDriveParaglideAction;
  Hook OnStopParaglideAction;
  Hook OnLiftDoneAction;
  Hook OnLowerAction;
  Hook OnInCarAction;
  Hook OnDownFromCarAction;
  Hook OnJumpUpAction;
  Hook OnJumpDownAction;
  Hook OnHookShotAction;
  Hook OnHookSwingAction;

  AnimationEvent();

  // The racer two levels above the model (the model's parent's parent), found once.
  engine::Ref<Player> player();

  // The events, as the clips name them.
  void BeCanMove();
  void OnWalk();
  void OnIcePick(int id);
  void OnKickBall();
  void OnTouchCart() { Run(OnTouchCartAction); }
  void OnJumpToCart() { Run(OnJumpToCartAction); }
  void OnDriveParaglide() { Run(OnDriveParaglideAction); }
  void OnStopParaglide() { Run(OnStopParaglideAction); }
  void OnLiftDone() { Run(OnLiftDoneAction); }
  void OnLower();
  void OnTouchToLiftSnowball();
  void OnSitInCar() { Run(OnInCarAction); }
  void OnDownFromCar() { Run(OnDownFromCarAction); }
  void OnJumpUp() { Run(OnJumpUpAction); }
  void OnJumpDown() { Run(OnJumpDownAction); }
  void HookShot() { Run(OnHookShotAction); }
  void HookSwing() { Run(OnHookSwingAction); }

 private:
  static void Run(const Hook& hook) {
    if (hook) hook();
  }
  engine::Ref<Player> _player;
  bool warned_ = false;
};
