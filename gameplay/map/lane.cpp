/*
 * Default lane behaviour: SetUpBridge and InitType only store what they are given, and a repeated
 * SetUpBridge overwrites the earlier values while setUpCount keeps climbing, so repeats stay
 * visible.
 */
#include "gameplay/map/lane.h"

void Lane::SetUpBridge(int id, MoveType movetype, MoveType slidetype) {
  ID = id;
  ++setUpCount;
  moveType = movetype;
  slideType = slidetype;
  // The human's lane shows no entry marker.
  if (id == 0 && firstTargetPos) firstTargetPos->gameObject().SetActive(false);
}

void Lane::InitType(BridgeType type) {
  typeApplied = true;
  bridgeType = type;
}

glm::vec3 Lane::EntryPosition() const { return firstTargetPos ? firstTargetPos->position() : glm::vec3(0.f); }

glm::vec3 Lane::TargetPosition() const { return playerTarget ? playerTarget->position() : glm::vec3(0.f); }
