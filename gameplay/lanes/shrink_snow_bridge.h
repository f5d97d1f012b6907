#pragma once
// A bridge over a hazard (water, lava, poison or nothing) that the racer's melting ball
// stretches across the gap; when it reaches the far side he jumps to the lane's end.
#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/bridge_trigger.h"
#include "gameplay/lanes/move_bridge_trigger.h"
#include "platform/engine/particles/particle_system.h"

class ShrinkSnowballBridgeTrigger : public BridgeTrigger {
 public:
  ShrinkSnowballBridgeTrigger() { CareID = true; }
  bool IsFull = false;
  BridgeType bridgeType = BridgeType::NONE;
  bool playEmoji = false;

  void OnTriggerSnowballStay() override;
  void OnTriggerPlayerExit() override;

  // Ball size lost per physics step by a bot or the human over this hazard.
  static float MeltPerStep(bool bot, BridgeType type);
  // The emoji shown on a visit, or false for none.
  static bool HazardEmoji(BridgeType type, Emoji& emoji);
};

class ShrinkSnowBridge : public Bridge {
 public:
  engine::Ref<engine::Transform> mainBridge;  // the deck, scaled along local z from 0 to 1
  engine::Ref<engine::GameObject> arrow;
  engine::Ref<MoveBridgeTrigger> bridgeTriggerMove;
  engine::Ref<engine::GameObject> waterObject, lavaObject, poisonObject;
  engine::Ref<engine::ParticleSystem> bubbleEffect;
  engine::Ref<engine::Transform> bubbleTransform;
  engine::Ref<engine::Transform> triggerPosRef;
  float currentValue = 0.f;

  void SetUpBridge(int id, MoveType movetype, MoveType slidetype) override;
  void SetBridgeColor(glm::vec4 color) override;
  void InitType(BridgeType type) override;
  void OnTriggerAction(engine::Ref<Player> player) override;

  // Bridge progress per physics step for a lane body of the given z scale.
  static float GrowthPerStep(bool bot, float fixedStep, float zScale);

 private:
  engine::Ref<ShrinkSnowballBridgeTrigger> Trigger() const;
};
