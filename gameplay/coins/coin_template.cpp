/*
 * Builds coins entirely in code: one function describes a single coin and the other makes a pool
 * that uses it as its template.
 */
#include "gameplay/coins/coin_template.h"

#include "gameplay/coins/coin.h"
#include "gameplay/map/mesh_part.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/physics/physics.h"

namespace coins {

namespace {
constexpr const char* kCoinMesh = "coin";
const glm::vec3 kCoinBox{0.9f, 0.9f, 0.3f};  // as the coins in the block templates
}  // namespace

engine::Prefab CoinTemplate() {
  // Each call of the returned function creates a fresh object, so no coin exists until the prefab
  // is used.
  return [](engine::Transform* parent) {
    auto object = engine::GameObject::Create("Coin", parent);
    object->SetLayer(engine::Layers::Default);
    object->AddComponent<MeshPart>()->mesh = kCoinMesh;
    auto box = object->AddComponent<engine::BoxCollider>();
    box->size = kCoinBox;
    // Set here, because a pooled coin does not pass through DressCoin.
    box->isTrigger = true;
    object->AddComponent<Coin>();
    return object;
  };
}

engine::Ref<ItemPoolManager> BuildCoinPool(engine::Transform* parent) {
  auto object = engine::GameObject::Create("CoinPool", parent);
  auto pool = object->AddComponent<ItemPoolManager>();
  pool->prefab = MakePoolPrefab(CoinTemplate());
  return pool;
}

}  // namespace coins
