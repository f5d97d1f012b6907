#pragma once
// A coin on the track: placed by a block template or handed out by the race's coin pool
// for a ring. The human collects it with his body or his ball: five coins fly to the
// counter (credited when they arrive) and, on the bonus level, it counts toward the
// bonus goal. A bot's ball takes a pooled coin away and leaves a placed one; a bot's
// body passes through. The coin's box collider is its trigger volume.
#include "gameplay/creatures/obstacle.h"
#include "platform/engine/physics/physics.h"

class Coin : public Obstacle {
 public:
  static constexpr int kMoneyPerCoin = 5;

  // The coin's own box collider, looked up on first use and kept.
  engine::Ref<engine::BoxCollider> meshCollider();
  void SetEnableCollider(bool enable);

  void DoOnTriggerPlayer() override;
  void OnTriggerSnowballEnter() override;

 private:
  // The touching racer's part: a bot sends a pooled coin back, the human collects it.
  void Touched();
  void AddCoin();

  engine::Ref<engine::BoxCollider> _meshCollider;
};
