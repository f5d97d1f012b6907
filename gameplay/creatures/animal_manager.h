#pragma once
// Fills each level block with the creatures the level builder chose for it, on a grid of
// spawn cells around the block's position, from one pool per kind, and updates them every
// frame while the race plays: the animals first, then the dolls. The animals start
// walking when the countdown ends; a tame animal that bursts leaves the updated list.
#include <any>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/pool/item_pool_manager.h"
#include "gameplay/creatures/animal.h"
#include "gameplay/creatures/npc.h"
#include "platform/engine/core/object.h"

class MapTransition;

class AnimalManager : public engine::Component {
 public:
  // The grid spans 10 either side of its centre: 11 x 11 cells with the defaults.
  static constexpr float kGridHalf = 10.f;
  // A doll stands here on its block, whichever cell it took.
  static constexpr glm::vec3 kDollPlace{0.f, 0.25f, 2.f};

  // Scene data: one pool per kind, each with its template.
  engine::Ref<ItemPoolManager> pantherPool, pigPool, turtlePool, unicornPool, capy3raPool, yellowBirdPool, dollPool;
  float paddingHorizontal = 1.f;  // the grid's centre, off the block's position along x
  float paddingVertical = 1.f;    // and along z
  float space = 2.f;              // between neighbouring cells

  std::vector<glm::vec3> listSpawnablePos;  // free cells of the block being filled
  engine::Ref<engine::Transform> currentParent;
  std::vector<engine::Ref<Animal>> listSpawnedAnimal;
  std::vector<engine::Ref<NPC>> listSpawnedNPC;

  void Start() override;
  void OnDestroy() override;

  // Places the block's creatures (its animalOnMap), each kind in turn.
  void DoSpawn(MapTransition& mapTransition);
  // Every spawned animal sets off.
  void StartMove();
  void UpdateAnimalsAndNPCs();
  void OnRemoveAnimal(std::any data);

  // The spawn cells around a block at `at`.
  static std::vector<glm::vec3> SpawnGrid(const glm::vec3& at, float paddingHorizontal, float paddingVertical,
                                          float space);

 private:
  bool subscribed_ = false;
  // The lists as a frame's update found them (an update may change the lists).
  std::vector<engine::Ref<Animal>> animalsUpdated_;
  std::vector<engine::Ref<NPC>> npcsUpdated_;
};
