#pragma once
// The looks of the game's own components for the renderer: track parts by their mesh
// name, racers as simple figures in their skin's colours whose posture follows their
// animator's state, balls as spheres at their size, and a shadow under each.
#include "platform/render/scene_reader.h"

namespace game {

// How a racer's animator state is shown.
enum class Posture { Stand, Walk, Fall, Sit, Climb, Glide, Kick, Cheer };
Posture PostureOf(const std::string& stateName);
const char* PostureName(Posture posture);

void AddGameLooks(render::SceneReader& reader);
// A scene reader with the game's looks, over content/render/looks.json.
render::SceneReader GameSceneReader();

}  // namespace game
