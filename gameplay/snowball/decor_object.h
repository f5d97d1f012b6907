#pragma once
// A decoration that sticks to the first ball rolling into it and turns with it.
#include "platform/engine/core/object.h"

namespace engine {
class Collider;
}

class DecorObject : public engine::Component {
 public:
  bool IsSticky = false;

  void OnTriggerEnter(engine::Collider& other) override;
};
