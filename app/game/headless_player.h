#pragma once
// The person holding the phone in headless runs: looks at the screen once per frame and
// taps what a person would, through the same taps a finger makes, so whatever is drawn
// over a button (a popup, the ad blocker, the loading screen) takes the tap instead.
// Popups are closed, the home screen's start is tapped, and each end screen is left
// through its plain continue button. (The race itself is steered by the autopilot
// through the joystick.)
#include <string>

#include "app/game/play.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/selectable.h"

class UIManager;

namespace game {

class HeadlessPlayer {
 public:
  static constexpr double kReactionSeconds = 0.5;  // a person takes a moment before tapping
  static constexpr double kRetrySeconds = 1.0;     // before tapping the same button again

  explicit HeadlessPlayer(HumanMode mode) : mode_(mode) {}
  void Look();

  // The button the player would tap now, and what it is ("Start"), or none.
  struct Choice {
    engine::Ref<engine::Button> button;
    std::string what;
  };
  // Once the race is started, a daily reward popup left open behind it is ignored.
  static Choice Choose(UIManager& ui, bool raceStarted);
  // The button is drawn on top at its centre, so a tap there reaches it.
  static bool Reachable(const engine::Button& button);

 private:
  HumanMode mode_;
  int scenesSeen_ = -1;
  bool raceStarted_ = false;  // Start was tapped in this scene
  std::string looking_;  // the path of the button being looked at
  double lookingSince_ = 0;
  double lastTap_ = -1e9;
};

}  // namespace game
