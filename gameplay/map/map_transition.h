#pragma once
// One block of the track: its size, its lanes, the block after it and its creatures.
#include <vector>

#include <glm/glm.hpp>

#include "foundation/constants/shared_enums.h"
#include "gameplay/entity/entity.h"
#include "gameplay/map/animal_bunch.h"
#include "gameplay/map/lane.h"
#include "platform/engine/core/object.h"

class MapTransition : public Entity {
 public:
  float width = 0.f;   // length along the track
  float height = 0.f;  // rise, for stacking blocks
  std::vector<engine::Ref<Lane>> listBridge;
  engine::Ref<MapTransition> nextTransition;
  AnimalBunch animalOnMap;
  bool isInited = false;
  bool IsFinishMap = false;
  // Where the bots of a race start; only the start block has them.
  std::vector<engine::Ref<engine::Transform>> botStartPoints;

  void SetType(BridgeType type, MoveType move, MoveType slide);
  BridgeType bridgeType() const { return bridgeType_; }
  MoveType moveType() const { return moveType_; }
  MoveType slidetype() const { return slidetype_; }

  // Sets up the lanes once.
  void Init();
  // Deals one racer per lane at random and carries each racer's lane index through the
  // chain of lane blocks that follows.
  void SetUpBridges();

  // Entry and end point of the lane with this ID; both the origin (and false) when no
  // lane has it.
  bool GetTriggerPos(int id, glm::vec3& triggerPos, glm::vec3& targetPos) const;

 private:
  BridgeType bridgeType_ = BridgeType::NONE;
  MoveType moveType_ = MoveType::Normal;
  MoveType slidetype_ = MoveType::Normal;
};
