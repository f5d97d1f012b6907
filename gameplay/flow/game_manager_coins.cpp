// The coin ring: coins from the race's coin pool fly a short arc out of a point and can
// be picked up once they land.
#include <cmath>
#include <numbers>
#include <string>

#include "foundation/pool/item_pool_manager.h"
#include "gameplay/coins/coin.h"
#include "gameplay/flow/game_manager.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"
#include "platform/engine/tween/tween.h"

void GameManager::SpawnCoinFrom(glm::vec3 point, int count) {
  startRadius = engine::Random::Shared().Range(0.f, 360.f);
  if (count < 1) return;
  if (!coinPool) {
    engine::Debug::LogError("The race has no coin pool; a ring of " + std::to_string(count) + " coins is left out");
    return;
  }
  const glm::vec3 base(point.x, point.y + coinGroundHeight, point.z);
  const int step = 360 / count;  // whole degrees: a wider gap after the last coin when 360 does not divide
  for (int i = 0; i < count; ++i) {
    auto item = coinPool->GetInstance();
    auto coin = item.As<Coin>();
    if (!coin) {
      engine::Debug::LogError("The coin pool '" + coinPool->name() + "' hands out no coin; " +
                              std::to_string(count - i) + " coins of the ring are left out");
      if (item) coinPool->ReturnToPool(item);
      return;
    }
    coin->SetEnableCollider(false);
    engine::Transform& t = coin->transform();
    t.SetPosition(base);
    const float angle = (startRadius + static_cast<float>(i * step)) * std::numbers::pi_v<float> / 180.f;
    const glm::vec3 end = base + glm::vec3(radius * std::sin(angle), 0.f, radius * std::cos(angle));
    const glm::vec3 mid = (base + end) * 0.5f + glm::vec3(0.f, height, 0.f);
    engine::Ref<Coin> landed = coin;
    engine::tween::Path(t, {base, mid, end}, moveTime, engine::PathType::Linear).OnComplete([landed] {
      if (landed) landed->SetEnableCollider(true);
    });
  }
}
