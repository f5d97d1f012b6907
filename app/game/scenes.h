#pragma once
// The game's two scenes: "Startup" (the loading screen and the persistent managers)
// and "Game" (the race scene, rebuilt for every level).
namespace game {
void RegisterScenes();
}
