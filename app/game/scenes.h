#pragma once
// The game's two scenes: "Startup" (the loading screen and the persistent managers)
// and "Game" (the race scene, rebuilt for every level).
#include <string>
#include <vector>

namespace game {
void RegisterScenes();
// The level strings of content/levels/levels.json, checked as read: a bad entry keeps its
// place as a level without blocks (built as the plain track), each named in an error.
std::vector<std::string> LevelStrings();
}
