#pragma once
// The pooled trigger base of the creatures and coins. Sorts what enters the object's
// trigger volume into a ball (layer "Snowball"), the human's body ("Player") and a bot's
// body ("Enemy"), remembers the touching racer and his ball, and hands the contact to
// the matching handler while that racer can move. The handlers do nothing here.
// `player` and `ball` belong to the contact being handled: a handler that acts later
// (an animal's bite after its turn) keeps its own copies.
#include "foundation/pool/poolable.h"
#include "platform/engine/physics/physics.h"

class Player;
class Snowball;

class Obstacle : public ItemPool {
 public:
  engine::Ref<Player> player;  // the racer of the last contact
  engine::Ref<Snowball> ball;  // his ball

  void OnTriggerEnter(engine::Collider& other) override;

  virtual void DoOnTriggerPlayer() {}
  virtual void DoOnTriggerEnemy() {}
  virtual void OnTriggerSnowballEnter() {}
};
