#pragma once
// One lane of a lane block, as the level builder sees it.
//
// The builder deals each lane its racer ID and the chain's posture and slide type
// (SetUpBridge) and gives the first block of a chain its lane kind (InitType). The lane
// kinds derive from this and replace the recording below with their rides; until a kind
// is registered for a block's lanes (see block_kinds.h) the lane keeps what it was
// given and nothing more.
#include <string>

#include <glm/glm.hpp>

#include "foundation/constants/shared_enums.h"
#include "gameplay/entity/entity.h"
#include "platform/engine/core/object.h"

class Lane : public Entity {
 public:
  // The lane kind named in the block data ("meltingBridge", "finish", "end").
  std::string kind;
  // Entry point (bots head for it first), the trigger volume's object, the lane's end
  // point and the ride object. Any may be missing on a kind that has no use for it.
  engine::Ref<engine::Transform> firstTargetPos;
  engine::Ref<engine::GameObject> trigger;
  engine::Ref<engine::Transform> playerTarget;
  engine::Ref<engine::Transform> vehicle;

  virtual void SetUpBridge(int id, MoveType movetype, MoveType slidetype);
  virtual void InitType(BridgeType type);

  // World positions of the entry and of the end point; the origin when missing.
  virtual glm::vec3 EntryPosition() const;
  virtual glm::vec3 TargetPosition() const;

  // What the builder handed over.
  int setUpCount = 0;
  MoveType moveType = MoveType::Normal;
  MoveType slideType = MoveType::Normal;
  bool typeApplied = false;
  BridgeType bridgeType = BridgeType::NONE;
};
