#pragma once
// The game's pools: coins, animals, dolls and count labels.
#include "foundation/pool/object_pool.h"
#include "foundation/pool/poolable.h"

class ItemPoolManager : public GenericObjectPool<ItemPool> {
 public:
  // An instance parented under the pool's object (world position kept), or none. Callers pass
  // none to use the template set in the scene; another template empties the pool first.
  engine::Ref<ItemPool> GetInstance(const PoolPrefab& prefab = nullptr);
};
