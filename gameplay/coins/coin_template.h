#pragma once
// The coin the race's coin pool copies for the rings: the coin mesh and a trigger box the
// size of the coins placed in the blocks, with a Coin on it.
#include "foundation/pool/item_pool_manager.h"
#include "platform/engine/core/object.h"

namespace coins {

engine::Prefab CoinTemplate();

// A pool object named "CoinPool" under `parent` (the scene root when none) whose template
// is the coin; the race's GameManager::coinPool.
engine::Ref<ItemPoolManager> BuildCoinPool(engine::Transform* parent = nullptr);

}  // namespace coins
