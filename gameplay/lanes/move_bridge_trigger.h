#pragma once
// The floor of a melting lane: sets the racer's posture while he walks it.
#include "gameplay/lanes/bridge_trigger.h"

class MoveBridgeTrigger : public BridgeTrigger {
 public:
  MoveBridgeTrigger() { CareID = true; }
  MoveType moveType = MoveType::Normal;   // once the ball is big enough
  MoveType slideType = MoveType::Normal;  // while the ball is too small
  bool colided = false;
  bool changeMoveType = false;

  void OnTriggerSnowballEnter() override {}
  void OnTriggerSnowballStay() override;
  void OnTriggerSnowballExit() override;
  void OnTriggerPlayerEnter() override;
  void OnTriggerPlayerStay() override;
  void OnTriggerPlayerExit() override;
};
