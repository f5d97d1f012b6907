#pragma once
// The person holding the phone in headless runs: taps the screens as they come up.
// (The race itself is steered by the autopilot through the joystick.)
#include "app/game/play.h"

namespace game {

class HeadlessPlayer {
 public:
  explicit HeadlessPlayer(HumanMode mode) : mode_(mode) {}
  // Looks at the screen once per frame and taps what a person would.
  void Look();

 private:
  HumanMode mode_;
  int scenesSeen_ = -1;
  bool tappedStart_ = false;
  double homeSince_ = -1;
};

}  // namespace game
