#pragma once
// The track builder: lays a level's blocks end to end along +z from its string of block
// IDs, closes the track with the finish and end blocks, has the creatures placed and
// deals the lanes to the racers.
#include <functional>
#include <string>
#include <vector>

#include "gameplay/entity/entity.h"
#include "gameplay/map/block_builder.h"
#include "gameplay/map/map_data.h"
#include "gameplay/map/map_transition.h"
#include "platform/engine/core/object.h"

class Map : public Entity {
 public:
  // Block templates, found by ID (first match). Filled from content/blocks when empty at
  // the first build.
  std::vector<MapTemplate> listMapObject;
  // Level strings used when the scene has no GameManager; with one, its strings are used.
  std::vector<std::string> mapDataString;
  // Fills one level block with its creatures; the finish and end blocks get none. Unset,
  // the race's animal manager does it (DoSpawn).
  std::function<void(MapTransition&)> spawnCreatures;

  // Builds the track of a level (1 or more; 0 or below builds level 1).
  void GenerateMap(int level);
  // Builds the bonus level: its one block and nothing else.
  void GenerateBonusMap();

  // What the last build made, in track order (finish and end included).
  const std::vector<engine::Ref<MapTransition>>& blocks() const { return blocks_; }
  // The block IDs built, as the level string gave them, then 99 and 100.
  const std::vector<int>& builtIds() const { return builtIds_; }
  // The key of the level string built (0 for the bonus level or when there was none).
  int builtKey() const { return builtKey_; }
  // Bot start points of the start block.
  const std::vector<engine::Ref<engine::Transform>>& botStartPoints() const { return botStarts_; }

  const MapTemplate* FindTemplate(int id) const;

 private:
  const MapData& LevelData();
  void EnsureTemplates();
  void Clear();
  engine::Ref<MapTransition> Copy(int templateId, const std::string& where);
  void FillCreatures(MapTransition& block, int id, int key);
  void SpawnCreatures(MapTransition& block);

  MapData _mapData;
  std::vector<engine::Ref<MapTransition>> blocks_;
  std::vector<int> builtIds_;
  int builtKey_ = 0;
  std::vector<engine::Ref<engine::Transform>> botStarts_;
};

// Where `next` goes after `previous`: half of each block's width along the world's
// forward axis and half of each block's height up.
glm::vec3 PlaceAfter(const MapTransition& previous, const MapTransition& next);
