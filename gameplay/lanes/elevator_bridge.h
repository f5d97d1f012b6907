#pragma once
// The elevator: the racer steps into the cabin, lifts his ball, rides up, and when the
// door has opened and he has put his ball down, jumps off to the lane's end.
#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/bridge_trigger.h"

class ElevatorBridgeTrigger : public BridgeTrigger {
 public:
  ElevatorBridgeTrigger() { CareID = true; }

  void OnTriggerPlayerEnter() override;

  enum : int { kLifted = 1, kUp = 2, kDoorOpen = 3, kLowered = 4 };
};

class ElevatorBridge : public Bridge {
 public:
  static constexpr float kTop = 20.f;        // the cabin's local height at the top
  static constexpr float kRideTime = 2.5f;
  static constexpr float kDoorOpen = 0.1f;   // the door's local height when open
  static constexpr float kDoorTime = 0.2f;

  engine::Ref<engine::Transform> moveObject;  // the cabin; the trigger rides inside it
  engine::Ref<engine::Transform> door;

  void OnTriggerAction(engine::Ref<Player> player) override;

 private:
  void AtTop();
};
