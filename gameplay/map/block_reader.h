#pragma once
// The block file reader: a block template's data file (content/blocks/*.json) to a plain
// description, with no scene object made. The builder (block_builder.h) makes the objects.
//
// A block file describes one template: its ID, size, lane settings and creatures, and a
// tree of parts rooted at the block's own object. Each part has a name, a local pose
// (Euler angles in degrees), a layer and optionally a mesh, box colliders, walkable
// rectangles, a spline, a spline animator, a part kind with its data, and children;
// "repeat" stamps a part several times ("{i}" in names becomes the copy's index). Top-level
// lists then give parts their roles by path from the block ("Walls/Left"; "Lanes/*" is
// every child of "Lanes" in order): walls, back, decorations, soldier, banners, videos,
// bot starts and lanes. Kinds are kept by name; their builders are looked up when a copy
// is built (block_kinds.h), so a new kind needs nothing here.
//
// Reading checks everything once and reports each problem with the file and the field
// ("blocks/x.json: root(X)/children[2](Lane)/box/size: expected 3 numbers"); a broken part
// is left out, a block without its ID or size is left out whole. Content over a limit
// (BlockLimits) is refused the same way.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "foundation/constants/shared_enums.h"
#include "gameplay/map/animal_bunch.h"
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

// What a block file may hold, far above what the shipped blocks use (a few kilobytes,
// under 200 parts five deep, repeats three deep of at most 20 copies).
struct BlockLimits {
  size_t fileBytes = 1 << 20;
  size_t parts = 20000;       // every part of the block, repeats counted out
  int depth = 32;             // parts inside parts
  int repeatDepth = 6;        // repeats inside repeated parts
  int repeatCount = 1000;     // copies of one repeat
  size_t listEntries = 1000;  // boxes, walkable areas, knots, children, role paths
  size_t textLength = 256;    // names, paths, meshes, kinds
  size_t dataBytes = 16384;   // a kind's "data", as JSON text
  float extent = 100000.f;    // metres: positions, sizes, knots, block width and height
  int creatures = 100;        // of one kind on a block
};

// Reads one block description; `file` names it in messages. Errors go to the log and,
// when given, to `errors`.
std::optional<BlockDesc> ReadBlockDesc(const nlohmann::json& j, const std::string& file,
                                       std::vector<std::string>* errors = nullptr,
                                       const BlockLimits& limits = {});
// Reads the file at `path` (shown as `shown` in messages): its size, its JSON, then the block.
std::optional<BlockDesc> ReadBlockFile(const std::string& path, const std::string& shown,
                                       std::vector<std::string>* errors = nullptr,
                                       const BlockLimits& limits = {});

// The part at "A/B" below `root`, or none.
const PartDesc* FindPart(const PartDesc& root, const std::string& path);

// Names used in the block data.
std::optional<BridgeType> BridgeTypeFromName(const std::string& name);
std::optional<MoveType> MoveTypeFromName(const std::string& name);
const char* BridgeTypeName(BridgeType type);
const char* MoveTypeName(MoveType type);
