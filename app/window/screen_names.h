#pragma once
// What the person sees now, in one word: "loading", a popup or screen ("daily", "home",
// "win", ...), or during a race "countdown", "race", "kick" (the human kicks his ball)
// and "finish" (after the race played, when `raced`). Popups count before the screens
// under them.
#include <string>

namespace game {

std::string CurrentScreenName(bool raced);

}  // namespace game
