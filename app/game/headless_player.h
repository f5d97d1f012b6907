#pragma once
// The person holding the phone in headless runs: looks at the screen once per frame and
// taps what a person would, through the same taps a finger makes, so whatever is drawn
// over a button (a popup, the ad blocker, the loading screen) takes the tap instead.
// Popups are closed (the new-booster popup claimed, the tutorial's booster tapped), the
// daily reward is claimed when it is offered, the lucky wheel is spun once when it opens
// with a free spin and its prize collected, the rate popup gets five stars, the home
// screen's errands run (see headless_errands.h), its start is tapped, each booster on the
// HUD is used once a race while it has stock, and each end screen is left through its
// plain continue button. Asked to watch ads, the player also takes the rewarded offers:
// the end screens' ad buttons and the triple claims of the daily reward and the wheel's
// prize (falling back to the plain button when no ad comes) and the boosters with no stock.
// (The race itself is steered by the autopilot through the joystick.)
#include <cstddef>
#include <string>

#include "app/game/headless_errands.h"
#include "app/game/play.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/selectable.h"

class UIManager;

namespace game {

class HeadlessPlayer {
 public:
  static constexpr double kReactionSeconds = 0.5;  // a person takes a moment before tapping
  static constexpr double kRetrySeconds = 1.0;     // before tapping the same button again
  static constexpr double kNoAdSeconds = 3.0;      // an ad button that brought nothing by then is given up
  static constexpr int kDragFrames = 8;            // a swipe
  // Racing seconds after the start before each booster (Blizzard, Super Ball, Super Speed) is used.
  static constexpr double kBoosterAfter[3] = {6.0, 3.0, 9.0};

  explicit HeadlessPlayer(HumanMode mode, bool watchAds = false) : mode_(mode), watchAds_(watchAds) {}
  void Look();

  // The button the player would tap now, and what it is ("Start"), or none.
  struct Choice {
    engine::Ref<engine::Button> button;
    std::string what;
  };
  // What the player has seen in this scene, which the choice depends on.
  struct Situation {
    bool raceStarted = false;   // Start was tapped in this scene: the home screen's errands are done
    bool watchAds = false;
    double racing = -1;         // game seconds since the race began playing, or -1
    bool boosterUsed[3] = {};   // this race
    bool adGivenUp = false;     // an ad button (end screen, daily reward, wheel prize) brought nothing
    bool wheelSpun = false;     // the lucky wheel was spun in this scene
  };
  static Choice Choose(UIManager& ui, const Situation& seen);
  // The button is drawn on top at its centre, so a tap there reaches it.
  static bool Reachable(const engine::Button& button);
  static const char* BoosterName(size_t index);  // in the HUD's order

 private:
  HumanMode mode_;
  bool watchAds_;
  int scenesSeen_ = -1;
  Situation seen_;
  double playingSince_ = -1;
  double adTappedAt_ = -1;  // real seconds; an ad button was tapped
  engine::Ref<engine::Button> adTapped_;
  HeadlessErrands errands_;
  std::string looking_;  // the path of the button being looked at
  double lookingSince_ = 0;
  double lastTap_ = -1e9;
};

}  // namespace game
