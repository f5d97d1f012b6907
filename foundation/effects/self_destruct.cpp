/*
 * Schedules the destruction once, at start, so later changes to the delay have no effect.
 */
#include "foundation/effects/self_destruct.h"

void SelfDestruct::Start() {
  if (selfdestruct_in != 0.f) engine::Destroy(gameObject().Self(), selfdestruct_in);
}
