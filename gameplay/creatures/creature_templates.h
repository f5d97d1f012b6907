#pragma once
// The creatures' authored data (content/creatures/creatures.json) and the templates the
// animal manager's pools copy: one per animal kind and the laser doll with its beams.
// Reading reports every problem with the file and the field; a bad value takes its
// default, a bad animal entry is left out (its kind's pool then stays empty).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/object.h"

class AnimalManager;

namespace creatures {

struct AnimalLook {
  std::string kind;  // "Panther" ... "YellowBird"
  std::string mesh;
  bool ferocious = false;
  float speed = 1.5f;             // walking speed
  glm::vec3 box{0.9f, 1.f, 1.4f};  // the trigger volume, standing on the ground
  std::optional<glm::vec3> fan;   // the yellow bird's fan, on the model
};

struct DollLook {
  std::string mesh = "laser_doll";
  std::string headMesh = "laser_doll_head";
  float headHeight = 2.4f;
  float turnsPerSecond = 0.1f;
  float coneHeight = 0.35f;  // the cone's origin above the doll's feet
  float coneRange = 9.f;
  float coneAngle = 50.f;  // degrees
  int coneResolution = 120;
  // What the rays hit: racers, balls and what hides them.
  int coneLayers = engine::LayerMask::GetMask({"Default", "Player", "Enemy", "Snowball"});
  std::vector<glm::vec3> eyes{{-0.12f, 2.55f, 0.22f}, {0.12f, 2.55f, 0.22f}};
  std::string beamMesh = "laser_beam";
  float beamLength = 20.f;
};

struct CreatureContent {
  std::vector<AnimalLook> animals;
  std::shared_ptr<const engine::AnimatorController> animalController;
  DollLook doll;
};

inline constexpr const char* kCreatureFile = "creatures/creatures.json";
inline constexpr const char* kBossController = "creatures/animation/boss.json";

// `source` names the file in messages.
CreatureContent ParseCreatureContent(const nlohmann::json& document, const std::string& source);
CreatureContent LoadCreatureContent();

engine::Prefab AnimalTemplate(const AnimalLook& look, std::shared_ptr<const engine::AnimatorController> controller);
engine::Prefab DollTemplate(const DollLook& look);
engine::Prefab BeamTemplate(const std::string& mesh, float length);

// A pool object per kind under `parent` (the scene root when none), each with its
// template, set on the manager. A kind without a template gets no pool.
void BuildCreaturePools(AnimalManager& manager, const CreatureContent& content, engine::Transform* parent = nullptr);

}  // namespace creatures
