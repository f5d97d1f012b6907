/*
 * Registers the builder that turns a template part of kind "coin" into a collectable, checking its
 * collider on the way.
 */
#include "gameplay/coins/coin_kinds.h"

#include <nlohmann/json.hpp>

#include "gameplay/coins/coin.h"
#include "gameplay/map/block_kinds.h"
#include "platform/engine/log/debug_log.h"

namespace {

void DressCoin(engine::GameObject& part, const nlohmann::json&) {
  auto coin = part.AddComponent<Coin>();
  auto box = coin->meshCollider();
  // Without a box the Coin stays on the part; only the error is logged.
  if (!box) {
    engine::Debug::LogError("Coin '" + part.name() + "' has no box collider; it cannot be collected");
  } else if (!box->isTrigger) {
    engine::Debug::LogWarning("Coin '" + part.name() + "': its box collider is made a trigger");
    box->isTrigger = true;
  }
}

}  // namespace

void RegisterCoinKinds() { RegisterPartKind("coin", DressCoin); }
