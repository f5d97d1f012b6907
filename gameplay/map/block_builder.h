#pragma once
// The block builder: a block description (block_reader.h) to scene objects, and the
// block templates of content/blocks/ that the map copies.
//
// A copy is the tree of parts with their poses, meshes, colliders, walkable areas and
// splines; then the block's MapTransition and MapBlockController with the parts of their
// roles; then, once the whole block exists, spline animators, the part kinds' builders
// and the lanes, each made by its lane kind's builder (block_kinds.h) or a plain Lane.
#include <string>
#include <vector>

#include "gameplay/map/block_reader.h"
#include "platform/engine/core/object.h"

// A block template as the map keeps it.
struct MapTemplate {
  int ID = 0;
  std::string name;
  engine::Prefab prefab;
};

// Builds a copy of the block under parent (inside a build scope when called through
// Instantiate).
engine::Ref<engine::GameObject> BuildBlock(const BlockDesc& desc, engine::Transform* parent);
MapTemplate MakeTemplate(BlockDesc desc);

// Every content/blocks/*.json, in file-name order. A file that cannot be read is reported
// and skipped; a second template with an ID already taken is reported and ignored.
std::vector<MapTemplate> LoadBlockTemplates(std::vector<std::string>* errors = nullptr);
