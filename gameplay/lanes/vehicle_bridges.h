#pragma once
// The vehicles that carry the racer along a fixed curve: Santa's car, the slide cart and
// the snowmobile. He gets in (a walk, a jump or a run, then the model's event), rides,
// and gets out at the end of the curve.
#include "gameplay/lanes/spline_ride_bridge.h"

class SantaBridgeTrigger : public RideTrigger {
 public:
  static constexpr float kTurnSeconds = 0.5f;
  static constexpr float kWalkSeconds = 0.75f;
  engine::Ref<engine::Transform> playerMovePos;  // where he stands to get in

  SantaBridgeTrigger() { CareID = true; }
  void OnTriggerPlayerEnter() override;
  void OnInCar() { HandOverOnce(); }
};

class SantaBridge : public SplineRideBridge {
 public:
  void OnTriggerAction(engine::Ref<Player> player) override;

 protected:
  void OnCurveEnd(Player& rider) override;
  void Landing(Player& rider) override;
};

class SlideBridgeTrigger : public RideTrigger {
 public:
  static constexpr float kJumpSeconds = 0.5f;
  engine::Ref<engine::Transform> targetTruckPos, targetTruckPos2;  // the jump into the cart

  SlideBridgeTrigger() { CareID = true; }
  void OnTriggerPlayerEnter() override;
  // At the end of the jump: he sits ("Slide") and is handed over.
  void OnJumpToCartDone();

 private:
  void JumpIntoCart();
  bool jumped_ = false;
};

class SlideBridge : public SplineRideBridge {
 public:
  engine::Ref<engine::AudioSource> moveAlongAudioSource;  // the rolling cart

  void OnTriggerAction(engine::Ref<Player> player) override;

 protected:
  void OnCurveEnd(Player& rider) override;
  void Landing(Player& rider) override;
};

class SnowMobileBridgeTrigger : public RideTrigger {
 public:
  static constexpr float kRunSeconds = 0.75f;
  engine::Ref<engine::Transform> targetTruckPos, targetTruckPos2;  // the run to the seat, from the second

  SnowMobileBridgeTrigger() { CareID = true; }
  void OnTriggerPlayerEnter() override;
  void OnInCar() { HandOverOnce(); }
};

class SnowMobileBridge : public SplineRideBridge {
 public:
  // Only the second material of the first child renderer takes the lane's colour.
  void SetBridgeColor(glm::vec4 color) override;
  void OnTriggerAction(engine::Ref<Player> player) override;

 protected:
  void OnCurveEnd(Player& rider) override;
  void Landing(Player& rider) override;
};
