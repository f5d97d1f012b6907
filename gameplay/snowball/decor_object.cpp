/*
 * Moves a sticky decoration under the sphere of the first ball whose collider enters its trigger;
 * clearing the flag afterwards keeps it from passing to another ball.
 */
#include "gameplay/snowball/decor_object.h"

#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/physics/physics.h"

void DecorObject::OnTriggerEnter(engine::Collider& other) {
  if (!IsSticky || other.gameObject().layer() != engine::Layers::Snowball) return;
  engine::Transform* parent = other.transform().parent();
  if (!parent) return;
  auto ball = parent->gameObject().GetComponent<Snowball>();
  if (!ball || !ball->sphere) return;
  transform().SetParent(ball->sphere, true);
  IsSticky = false;
}
