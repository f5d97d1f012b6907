#pragma once
// The racers' authored data under content/racers/: the skin table, the racer colours,
// the flags, one model description per skin and the animator controllers. Reading
// reports every problem with the file and the entry, and leaves bad entries out.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "gameplay/flow/game_manager.h"
#include "gameplay/racers/skin_mesh_renderer.h"
#include "platform/engine/animation/animator_controller.h"

struct SkinModel {
  int skin = 0;
  std::string mesh;
  std::vector<RacerMaterial> materials;
  float headTop = 1.7f;  // height of the point where a lifted ball is carried
};

struct RacerContent {
  std::vector<SkinData> skins;
  std::vector<glm::vec4> colors;
  std::vector<std::string> flags;
  std::vector<SkinModel> models;  // by skin ID
  std::shared_ptr<const engine::AnimatorController> character;
  std::shared_ptr<const engine::AnimatorController> emoji;
};

// Each reads the document as its file holds it; `source` names the file in messages.
// A skin whose ID is not its list position ends the table there.
std::vector<SkinData> ParseSkinTable(const nlohmann::json& document, const std::string& source);
// Colours as [r, g, b] or [r, g, b, a], each in 0..1.
std::vector<glm::vec4> ParseRacerColors(const nlohmann::json& document, const std::string& source);
// Two capital letters each, as the country codes name the flag sprites.
std::vector<std::string> ParseFlags(const nlohmann::json& document, const std::string& source);
// One per skin, in skin order; a skin whose colour goes on a second material needs two.
std::vector<SkinModel> ParseSkinModels(const nlohmann::json& document, const std::string& source);

// Everything under content/racers/ (skins.json, colors.json, flags.json, models.json and
// the controllers models.json names). Models missing for listed skins are reported.
RacerContent LoadRacerContent();
