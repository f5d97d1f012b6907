/*
 * Hands out pooled items parented under this pool, first switching templates when another is
 * given.
 */
#include "foundation/pool/item_pool_manager.h"

engine::Ref<ItemPool> ItemPoolManager::GetInstance(const PoolPrefab& value) {
  PrefabPool(value);
  engine::Ref<ItemPool> instance = GetPrefabInstance();
  if (ItemPool* item = instance.Get()) item->transform().SetParent(&transform(), true);
  return instance;
}
