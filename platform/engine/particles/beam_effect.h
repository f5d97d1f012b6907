#pragma once
// A laser beam effect: it shines from its object along the object's forward direction,
// up to `maxLength` or the first solid thing in the way. Switching it off takes a
// moment in a real effect, so the owner first asks it to prepare (`DisablePrepare`) and
// then destroys it. Headless, it records what it was told.
#include "platform/engine/core/object.h"

namespace engine {

class BeamEffect : public Component {
 public:
  float maxLength = 20.f;

  void DisablePrepare() { preparingOff_ = true; }
  bool preparingOff() const { return preparingOff_; }

 private:
  bool preparingOff_ = false;
};

}  // namespace engine
