/*
 * Walks a returned object's tree before it is parked, killing tweens by component address and
 * stopping each component's coroutines.
 */
#include "foundation/pool/object_pool.h"

#include "platform/engine/tween/tween.h"

namespace pooling {

void StopPendingWork(engine::GameObject& object) {
  object.ForEachInTree([](engine::GameObject& o) {
    for (auto& component : o.GetComponents<engine::Component>()) {
      engine::Component& c = *component;
      engine::tween::Kill(static_cast<const void*>(&c));
      c.StopAllCoroutines();
    }
  });
}

}  // namespace pooling
