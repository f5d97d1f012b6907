#pragma once
// A ladder lane: the racer's melting ball raises stairs one by one; when the last one
// shows he jumps over them to the lane's end.
#include <vector>

#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/bridge_trigger.h"
#include "platform/engine/particles/particle_system.h"

class LadderBridgeTrigger : public BridgeTrigger {
 public:
  LadderBridgeTrigger() { CareID = true; }
  engine::Ref<engine::Transform> playerTarget2;  // middle of the jump
  bool IsFull = false;
  BridgeType bridgeType = BridgeType::LADDER;

  void OnTriggerSnowballStay() override;
  void AddForceToPlayer(float height) override;

  // Ball size lost per physics step while the ball stays in (the human's speed for all).
  static float MeltPerStep(BridgeType type);
};

class LadderBridge : public Bridge {
 public:
  std::vector<engine::Ref<engine::GameObject>> listStair;
  engine::Ref<engine::GameObject> arrow;
  engine::Ref<engine::ParticleSystem> stairEffect;
  float value = 0.f;
  int currentActiveID = 0;

  void SetUpBridge(int id, MoveType movetype, MoveType slidetype) override;
  void OnTriggerAction(engine::Ref<Player> player) override;

  // Ladder progress a racer adds per physics step.
  static float GrowthPerStep(bool bot, float fixedStep);

 private:
  engine::Ref<LadderBridgeTrigger> Trigger() const;
};
