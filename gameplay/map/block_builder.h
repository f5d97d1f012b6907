#pragma once
// Block templates from their data files (content/blocks/*.json).
//
// A block file describes one template: its ID, size, lane settings and creatures, and a
// tree of parts rooted at the block's own object. Each part has a name, a local pose
// (Euler angles in degrees), a layer and optionally a mesh, box colliders, walkable
// rectangles, a spline, a spline animator, a part kind and children; "repeat" stamps a
// part several times ("{i}" in names becomes the copy's index). Top-level lists then give
// parts their roles by path from the block ("Walls/Left"; "Lanes/*" is every child of
// "Lanes" in order): walls, back, decorations, soldier, banners, videos, bot starts and
// lanes.
//
// Reading checks everything once and reports each problem with the file and the place in
// it; a broken part is left out, a block without its ID or size is left out whole.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "foundation/constants/shared_enums.h"
#include "gameplay/map/animal_bunch.h"
#include "gameplay/map/lane.h"
#include "platform/engine/core/object.h"
#include "platform/engine/spline/spline_animator.h"

struct BoxDesc {
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
  bool trigger = false;
};

struct WalkableDesc {
  glm::vec3 center{0.f};
  glm::vec2 size{1.f};
  int areaType = 0;
};

struct SplineDesc {
  std::vector<glm::vec3> knots;
  bool closed = false;
};

struct SplineAnimateDesc {
  std::string container;  // path from the block's object
  float duration = 1.f;
  engine::SplineEasing easing = engine::SplineEasing::None;
  engine::SplineAlignment alignment = engine::SplineAlignment::SplineElement;
  bool playOnAwake = false;
};

struct PartDesc {
  std::string name = "Part";
  glm::vec3 position{0.f};
  glm::vec3 rotation{0.f};
  glm::vec3 scale{1.f};
  bool active = true;
  int layer = 0;
  std::string mesh;
  glm::vec4 color{1.f};
  int materials = 1;
  std::vector<BoxDesc> boxes;
  std::vector<WalkableDesc> walkables;
  std::optional<SplineDesc> spline;
  std::optional<SplineAnimateDesc> splineAnimate;
  std::string kind;
  nlohmann::json data;  // kind-specific settings, handed to the kind's builder
  std::vector<PartDesc> children;
};

struct BlockDesc {
  std::string file;  // where it came from, for messages
  int id = 0;
  std::string name;
  float width = 0.f;
  float height = 0.f;
  bool isFinishMap = false;
  BridgeType bridgeType = BridgeType::NONE;
  MoveType moveType = MoveType::Normal;
  MoveType slideType = MoveType::Normal;
  AnimalBunch animals;
  PartDesc root;
  std::vector<std::string> walls;
  std::string back;
  std::vector<std::string> decorations;
  std::string soldier;
  std::vector<std::string> banners;
  std::vector<std::string> videos;
  std::vector<std::string> botStarts;
  std::string laneKind;
  std::vector<std::string> lanes;
};

// A block template as the map keeps it.
struct MapTemplate {
  int ID = 0;
  std::string name;
  engine::Prefab prefab;
};

// Reads one block description; `file` names it in messages. Errors go to the log and,
// when given, to `errors`.
std::optional<BlockDesc> ReadBlockDesc(const nlohmann::json& j, const std::string& file,
                                       std::vector<std::string>* errors = nullptr);
// Builds a copy of the block under parent (inside a build scope when called through
// Instantiate).
engine::Ref<engine::GameObject> BuildBlock(const BlockDesc& desc, engine::Transform* parent);
MapTemplate MakeTemplate(BlockDesc desc);

// Every content/blocks/*.json, in file-name order. A file that cannot be read is reported
// and skipped; a second template with an ID already taken is reported and ignored.
std::vector<MapTemplate> LoadBlockTemplates(std::vector<std::string>* errors = nullptr);

// Hooks for the kinds named in block data. A lane kind's builder puts its lane component
// on the lane object and returns it; a part kind's builder dresses its part. They run
// once the whole block exists, so they can find the block's other parts. Lanes of a kind
// with no builder get a plain Lane carrying the parts named "FirstTargetPos", "Trigger",
// "PlayerTarget" and "Vehicle".
using LaneKindBuilder = std::function<engine::Ref<Lane>(engine::GameObject& lane, const nlohmann::json& data)>;
using PartKindBuilder = std::function<void(engine::GameObject& part, const nlohmann::json& data)>;
void RegisterLaneKind(const std::string& kind, LaneKindBuilder builder);
void RegisterPartKind(const std::string& kind, PartKindBuilder builder);

// Names used in the block data.
std::optional<BridgeType> BridgeTypeFromName(const std::string& name);
std::optional<MoveType> MoveTypeFromName(const std::string& name);
const char* BridgeTypeName(BridgeType type);
const char* MoveTypeName(MoveType type);
