#pragma once
// The glides through the air on a fixed curve: the paraglider and the zipline. The racer
// takes off at the model's OnDriveParaglide event and lands at its OnStopParaglide event,
// which the "down" animation raises once the curve is done.
#include "gameplay/lanes/spline_ride_bridge.h"

class ParaglidingBridgeTrigger : public RideTrigger {
 public:
  static constexpr float kTurnSeconds = 0.5f;
  ParaglidingBridgeTrigger() { CareID = true; }
  void OnTriggerPlayerEnter() override;
  void OnDriveParaglideDone() { HandOverOnce(); }
};

class ParaglidingBridge : public SplineRideBridge {
 public:
  void OnTriggerAction(engine::Ref<Player> player) override;

 protected:
  void OnCurveEnd(Player& rider) override;
  void Landing(Player& rider) override;
};

class ZiplineBridgeTrigger : public RideTrigger {
 public:
  static constexpr float kAlignSeconds = 0.2f;
  ZiplineBridgeTrigger() { CareID = true; }
  void OnTriggerPlayerEnter() override;
  void OnJumpOnZipline() { HandOverOnce(); }
};

// The zipline's pulley stays on the cable after the ride.
class ZiplineBridge : public SplineRideBridge {
 public:
  void OnTriggerAction(engine::Ref<Player> player) override;

 protected:
  void OnCurveEnd(Player& rider) override;
  void Landing(Player& rider) override;
};
