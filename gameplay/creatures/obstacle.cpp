/*
 * Sorts a trigger contact by the layer of the entering collider, fills in the racer and his ball,
 * and picks a handler. The handler runs last, and only if the racer can move, so it can rely on
 * `player` being set; `ball` may still be empty after a body contact.
 */
#include "gameplay/creatures/obstacle.h"

#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/layers.h"

void Obstacle::OnTriggerEnter(engine::Collider& other) {
  const int layer = other.gameObject().layer();
  // Points to a virtual method, so the call at the end reaches a subclass's override.
  void (Obstacle::*handler)() = nullptr;
  if (layer == engine::LayerMask::NameToLayer("Snowball")) {
    // The ball's collider sits on a child of the ball object.
    engine::Transform* parent = other.transform().parent();
    ball = parent ? parent->gameObject().GetComponent<Snowball>() : engine::Ref<Snowball>();
    if (!ball) return;
    auto owner = ball->player();
    if (!owner) return;
    player = owner;
    handler = &Obstacle::OnTriggerSnowballEnter;
  } else if (layer == engine::LayerMask::NameToLayer("Player") || layer == engine::LayerMask::NameToLayer("Enemy")) {
    // A body needs its Player on the collider's own object; parents are not searched.
    auto racer = other.gameObject().GetComponent<Player>();
    if (!racer) return;
    player = racer;
    ball = racer->snowball;  // none when he has none: nothing of an earlier contact stays
    handler = layer == engine::LayerMask::NameToLayer("Player") ? &Obstacle::DoOnTriggerPlayer
                                                                : &Obstacle::DoOnTriggerEnemy;
  } else {
    return;
  }
  auto movement = player->entityMovement();
  if (!movement || !movement->CanMove) return;
  (this->*handler)();
}
