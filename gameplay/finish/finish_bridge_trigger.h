#pragma once
// The finish line: the first racer to reach it while the race plays wins, everyone else
// loses. A bot winner is posed at the line; the human walks on to the kick point.
#include "gameplay/lanes/bridge_trigger.h"
#include "platform/engine/routine/routine.h"

class FinishBridgeTrigger : public BridgeTrigger {
 public:
  FinishBridgeTrigger() { CareID = true; }
  void OnTriggerPlayerEnter() override;

  // Yaw in degrees that turns world forward towards `offset` (negative to the left).
  static float YawTowards(const glm::vec3& offset);

 private:
  engine::Routine IEForceMovePlayerToTarget(engine::Ref<Player> human);
  void ForceMovePlayerToTarget(engine::Ref<Player> human);
};
