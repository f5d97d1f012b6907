#pragma once
// A bot's movement. In agent mode a navigation-mesh agent walks it: to random points of
// the block it stands on, or, once its racer decides to go, to the entry of its lane on
// the next block. From the entry it runs straight along the lane with its character
// controller (straight mode); reaching a straight-run target sends it wandering again.
#include <glm/glm.hpp>

#include "gameplay/map/map_transition.h"
#include "gameplay/movement/entity_movement.h"
#include "platform/engine/navigation/nav_components.h"

class BotMovement : public EntityMovement {
 public:
  int layerTempGround = 0;  // lane surfaces
  bool MoveByNavMesh = true;
  glm::vec3 targetPos{0.f};
  glm::vec3 lastPos{0.f};
  engine::Ref<MapTransition> mapTransition;
  glm::vec3 targetPos1{0.f};  // entry of the bot's lane on the next block
  glm::vec3 targetPos2{0.f};  // end of that lane
  bool IsMovingToBridge = false;
  bool IsBackToMap = false;
  engine::RaycastHit raycastHit;

  // Half extents of the wandering area around the block's centre, and how far a random
  // point may be from the walkable surface.
  static constexpr float kWanderX = 11.f;
  static constexpr float kWanderZ = 9.5f;
  static constexpr float kSampleRadius = 1.f;
  static constexpr int kWanderAreaMask = 1;
  static constexpr float kBlockProbe = 1.f;
  static constexpr float kArrival = 0.1f;

  engine::Ref<engine::NavMeshAgent> agent();

  void BeCanMove() override;
  void Init(int id, bool moveable) override;
  void Jump(bool jump) override { beingPushed = jump; }
  bool UpdateMovement(float& distance) override;
  void StopMove() override;

  void RandomTarget();
  void StopAgent(bool isStopped);
  void MoveToTarget();
  void BackToMap();
  void SetTarget(const glm::vec3& target);
  bool IsOnMap() const { return static_cast<bool>(mapTransition); }

 private:
  bool SendAgent(const glm::vec3& point);
  engine::Ref<engine::NavMeshAgent> _agent;
  bool warnedAgent_ = false;
};
