/*
 * Deals racer indices to the lanes of a block and answers where the lane with a given ID begins
 * and ends. SetType must come before Init, since the deal passes the stored types to the lanes;
 * Init then deals once and copies the same deal to the lane blocks linked through nextTransition.
 */
#include "gameplay/map/map_transition.h"

#include <string>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"

namespace {

// Lanes that are still there.
size_t LiveLanes(const MapTransition& block) {
  size_t n = 0;
  for (const auto& lane : block.listBridge)
    if (lane) ++n;
  return n;
}

// More than any track holds: a loop in the links cannot hang the chain walk.
constexpr int kMaxChain = 1000;

}  // namespace

void MapTransition::SetType(BridgeType type, MoveType move, MoveType slide) {
  bridgeType_ = type;
  moveType_ = move;
  slidetype_ = slide;
}

void MapTransition::Init() {
  if (isInited) return;
  isInited = true;
  SetUpBridges();
}

void MapTransition::SetUpBridges() {
  const size_t n = listBridge.size();
  if (n == 0) return;
  // Every slot must hold a lane, because the dealing loop below dereferences listBridge[i]
  // unchecked.
  if (LiveLanes(*this) != n) {
    engine::Debug::LogError("Track: block " + gameObject().name() + " lost a lane before its lanes were dealt");
    return;
  }
  // Drawing from a shrinking pool deals each index once: from {0, 1, 2}, r = 1 deals 1 and leaves
  // {0, 2}, where r = 1 then deals 2.
  std::vector<int> pool;
  for (size_t i = 0; i < n; ++i) pool.push_back(static_cast<int>(i));
  bool warnedShort = false;
  for (size_t i = 0; i < n; ++i) {
    const int r = engine::Random::Shared().Range(0, static_cast<int>(pool.size()));
    const int id = pool[static_cast<size_t>(r)];
    listBridge[i]->SetUpBridge(id, moveType_, slidetype_);
    listBridge[i]->InitType(bridgeType_);
    int steps = 0;
    for (engine::Ref<MapTransition> next = nextTransition; next && !next->listBridge.empty() && steps < kMaxChain;
         next = next->nextTransition, ++steps) {
      // At least n live lanes means the list is at least n long, so index i is in range; the
      // second test catches a hole at i itself.
      if (LiveLanes(*next) < n || !next->listBridge[i]) {
        if (!warnedShort)
          engine::Debug::LogError("Track: lane block " + next->gameObject().name() + " has " +
                                  std::to_string(LiveLanes(*next)) + " lanes, fewer than the " + std::to_string(n) +
                                  " of the block that starts its chain; the chain ends before it");
        warnedShort = true;
        break;
      }
      // Marks the block as dealt, so its own Init can't draw again and break the index carried
      // across the chain.
      next->isInited = true;
      next->listBridge[i]->SetUpBridge(id, moveType_, slidetype_);
    }
    pool.erase(pool.begin() + r);
  }
}

bool MapTransition::GetTriggerPos(int id, glm::vec3& triggerPos, glm::vec3& targetPos) const {
  for (const auto& lane : listBridge) {
    if (!lane || lane->ID != id) continue;
    triggerPos = lane->EntryPosition();
    targetPos = lane->TargetPosition();
    return true;
  }
  triggerPos = glm::vec3(0.f);
  targetPos = glm::vec3(0.f);
  return false;
}
