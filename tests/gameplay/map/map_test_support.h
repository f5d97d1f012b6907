/*
 * Turns a few numbers into block templates, so a test needs no block files. TestTemplate wraps a
 * BlockShape in a MapTemplate whose prefab callback builds the block's object tree under the given
 * parent; nothing is created until that callback runs, and each run creates new objects.
 * TestTemplates returns the fixed set, with a new vector on each call.
 */
#pragma once
// Small block templates built in code for the track builder's tests.
#include <string>
#include <vector>

#include "gameplay/map/block_builder.h"
#include "gameplay/map/map_block_controller.h"
#include "gameplay/map/map_transition.h"
#include "platform/engine/core/object.h"

namespace map_test {

// The fields are filled with designated initializers, which C++ accepts only in declaration order,
// so moving a field here can stop the list in TestTemplates from compiling. A field left out keeps
// its default: no lanes, no bot starts, not a finish.
struct BlockShape {
  int id = 0;
  float width = 10.f;
  float height = 0.f;
  int lanes = 0;
  bool finish = false;
  int botStarts = 0;
  glm::vec3 position{0.f};
  BridgeType type = BridgeType::NONE;
  MoveType move = MoveType::Normal;
  MoveType slide = MoveType::Normal;
  AnimalBunch animals{};
};

// A block with a hidden back wall, two decorations (the first shown), a hidden soldier
// post, one banner/video pair and the lanes asked for, each with an entry point at
// (x, 0, -1) and an end point at (x, 0, 1) of the block.
inline MapTemplate TestTemplate(const BlockShape& shape) {
  MapTemplate t;
  t.ID = shape.id;
  t.name = "Test" + std::to_string(shape.id);
  // The shape is captured by value because the argument is usually a temporary that is gone by the
  // time the callback runs; a reference would dangle.
  t.prefab = [shape](engine::Transform* parent) {
    using engine::GameObject;
    auto block = GameObject::Create("Block" + std::to_string(shape.id), parent);
    block->transform().SetLocalPosition(shape.position);
    auto map = block->AddComponent<MapTransition>();
    map->ID = shape.id;
    map->width = shape.width;
    map->height = shape.height;
    map->IsFinishMap = shape.finish;
    map->SetType(shape.type, shape.move, shape.slide);
    map->animalOnMap = shape.animals;
    auto look = block->AddComponent<MapBlockController>();
    auto back = GameObject::Create("Back", &block->transform());
    back->SetActive(false);
    look->back = back;
    for (int d = 0; d < 2; ++d) {
      auto decor = GameObject::Create("Decor" + std::to_string(d), &block->transform());
      // One shown and one hidden decoration let a test tell both starting states apart.
      decor->SetActive(d == 0);
      look->listMapObject.push_back(decor);
    }
    auto soldier = GameObject::Create("Soldier", &block->transform());
    soldier->SetActive(false);
    look->soldierObject = soldier;
    look->listBanner.push_back(GameObject::Create("Banner", &block->transform()));
    look->listVideo.push_back(GameObject::Create("Video", &block->transform()));
    for (int i = 0; i < shape.lanes; ++i) {
      auto laneObject = GameObject::Create("Lane" + std::to_string(i), &block->transform());
      // Lanes start at the block's own origin and run towards +x, 2 apart whatever the width: five
      // lanes sit at x = 0, 2, 4, 6 and 8.
      const float x = static_cast<float>(i) * 2.f;
      laneObject->transform().SetLocalPosition({x, 0.f, 0.f});
      auto lane = laneObject->AddComponent<Lane>();
      auto entry = GameObject::Create("FirstTargetPos", &laneObject->transform());
      // Local to the lane, which already carries the x offset: lane 3 has its entry at (6, 0, -1)
      // in the block.
      entry->transform().SetLocalPosition({0.f, 0.f, -1.f});
      auto end = GameObject::Create("PlayerTarget", &laneObject->transform());
      end->transform().SetLocalPosition({0.f, 0.f, 1.f});
      lane->firstTargetPos = entry->transform().Self<engine::Transform>();
      lane->playerTarget = end->transform().Self<engine::Transform>();
      // List order follows x. The lane's ID and trigger are not set here.
      map->listBridge.push_back(lane);
    }
    for (int i = 0; i < shape.botStarts; ++i) {
      auto p = GameObject::Create("Bot" + std::to_string(i), &block->transform());
      map->botStartPoints.push_back(p->transform().Self<engine::Transform>());
    }
    return block;
  };
  return t;
}

// The templates the level strings of the tests use: 0 (start), 5, 6 and 30 (own
// templates without lanes), 8 and 20 (five lanes), 40 (three lanes), 11, 99 and 100.
inline std::vector<MapTemplate> TestTemplates() {
  // Only 20 sets a bridge type and moves, only 5 a height and animals, and only 0 has bot starts.
  // Whole-number widths compile because they are constants; an int variable in these braces would
  // be a narrowing error.
  return {
      TestTemplate({.id = 0, .width = 24, .botStarts = 4, .position = {0, 0, 0}}),
      TestTemplate({.id = 5, .width = 12, .height = 2, .animals = {.Turtle = 1}}),
      TestTemplate({.id = 6, .width = 14}),
      TestTemplate({.id = 30, .width = 16}),
      TestTemplate({.id = 8, .width = 30, .lanes = 5}),
      TestTemplate({.id = 20,
                    .width = 42,
                    .lanes = 5,
                    .type = BridgeType::WATER,
                    .move = MoveType::RollTop,
                    .slide = MoveType::Slide}),
      TestTemplate({.id = 40, .width = 20, .lanes = 3}),
      TestTemplate({.id = 11, .width = 40}),
      TestTemplate({.id = 99, .width = 16, .lanes = 5, .finish = true}),
      TestTemplate({.id = 100, .width = 72, .lanes = 1}),
  };
}

}  // namespace map_test
