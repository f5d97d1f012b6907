// The animal manager: the spawn grid, the kinds placed in order on distinct free cells, the
// doll's own place, what cannot be placed, and the per-frame updates.
#include "gameplay/creatures/animal_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "tests/gameplay/creatures/creature_world.h"
#include "tests/support/log_watch.h"

namespace {

using namespace creaturetest;

TEST(SpawnGrid, HoldsElevenByElevenCellsFromMinusNineToElevenInStepsOfTwo) {
  race_test::RaceContext race;
  race.Start();
  // The centre is away from the origin on every axis, so a grid that ignored one of them would
  // show. Here x runs from 1 to 21, z from 91 to 111, and y stays at 2.
  const glm::vec3 at(10.f, 2.f, 100.f);
  const auto cells = AnimalManager::SpawnGrid(at, 1.f, 1.f, 2.f);
  ASSERT_EQ(cells.size(), 121u);
  std::set<std::pair<int, int>> seen;
  for (const auto& c : cells) {
    const glm::vec3 off = c - at;
    EXPECT_FLOAT_EQ(off.y, 0.f);
    // Offsets are rounded to whole numbers and then compared with the unrounded ones, so a
    // drifting cell fails. The values -9, -7, ... 11 are eleven per axis, hence 11 x 11 = 121
    // cells.
    const int x = static_cast<int>(std::lround(off.x)), z = static_cast<int>(std::lround(off.z));
    EXPECT_NEAR(off.x, static_cast<float>(x), 1e-4f);
    EXPECT_NEAR(off.z, static_cast<float>(z), 1e-4f);
    EXPECT_TRUE(x >= -9 && x <= 11 && (x + 9) % 2 == 0) << x;
    EXPECT_TRUE(z >= -9 && z <= 11 && (z + 9) % 2 == 0) << z;
    // The vector's size alone would also accept repeated cells; only a set of the same size proves
    // them distinct.
    seen.insert({x, z});
  }
  EXPECT_EQ(seen.size(), 121u);
  // A spacing that would never end the loop, or that no block was made for, has no cells.
  ExpectLogError("spawn grid");
  // Zero and negative steps never reach the far edge, and a step of 1e-6 would need about twenty
  // million steps per side. These and the NaN below must give an empty list and a logged error.
  EXPECT_TRUE(AnimalManager::SpawnGrid(at, 1.f, 1.f, 0.f).empty());
  EXPECT_TRUE(AnimalManager::SpawnGrid(at, 1.f, 1.f, -2.f).empty());
  EXPECT_TRUE(AnimalManager::SpawnGrid(at, 1.f, 1.f, 1e-6f).empty());
  EXPECT_TRUE(AnimalManager::SpawnGrid(at, std::nanf(""), 1.f, 2.f).empty());
}

class Filling : public CreatureWorld {
 protected:
  Ref<MapTransition> BlockAt(glm::vec3 at, AnimalBunch bunch) {
    auto object = GameObject::Create("Block");
    object->transform().SetPosition(at);
    auto block = object->AddComponent<MapTransition>();
    block->ID = -5;
    block->animalOnMap = bunch;
    return block;
  }
};

TEST_F(Filling, PlacesEachKindInTurnOnDistinctCellsAndTheDollAtItsOwnPlace) {
  OpenCreatures(0);
  const glm::vec3 at(3.f, 0.f, 50.f);
  AnimalBunch bunch;
  bunch.Capy3ra = 1;
  bunch.Panther = 2;
  bunch.Doll = 1;
  bunch.Pig = 1;
  auto block = BlockAt(at, bunch);
  manager->DoSpawn(*block);
  EXPECT_EQ(manager->currentParent, Ref<Transform>(block->transform().Self<Transform>()));
  // The doll goes to the list of NPCs, so 1 + 2 + 1 animals are left for this one.
  ASSERT_EQ(manager->listSpawnedAnimal.size(), 4u);
  std::vector<std::string> order;
  std::set<std::pair<int, int>> cells;
  const auto grid = AnimalManager::SpawnGrid(at, 1.f, 1.f, 2.f);
  for (auto& a : manager->listSpawnedAnimal) {
    order.push_back(a->KindName());
    EXPECT_TRUE(a->transform().parent() == &block->transform());
    const glm::vec3 p = a->transform().position();
    // The search compares coordinates exactly, height included, so an animal has to stand on a
    // cell and not just near it.
    EXPECT_NE(std::find(grid.begin(), grid.end(), p), grid.end()) << p.x << " " << p.z;
    cells.insert({static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))});
  }
  // The order is the manager's own and not that of the assignments above, where Capy3ra came
  // first.
  EXPECT_EQ(order, (std::vector<std::string>{"Panther", "Panther", "Pig", "Capy3ra"}));
  EXPECT_EQ(cells.size(), 4u);
  ASSERT_EQ(manager->listSpawnedNPC.size(), 1u);
  auto doll = manager->listSpawnedNPC[0];
  EXPECT_TRUE(doll->transform().parent() == &block->transform());
  EXPECT_EQ(doll->transform().localPosition(), AnimalManager::kDollPlace);
  // The doll used up a cell all the same.
  EXPECT_EQ(manager->listSpawnablePos.size(), 121u - 5u);
}

TEST_F(Filling, WhatCannotBePlacedIsReportedAndLeftOut) {
  OpenCreatures(0);
  ExpectLogError("no free cell left for 2 Pig");
  ExpectLogError("no Turtle pool");
  // With a step of 20 each axis has only -9 and 11, so there are four cells. The panther takes one
  // and three pigs the rest, which leaves 2 of the 5 pigs for the error message.
  manager->space = 20.f;  // a 2 x 2 grid
  // A missing pool is reported for its kind and does not stop the spawn or undo the animals
  // already placed.
  manager->turtlePool = nullptr;
  AnimalBunch bunch;
  bunch.Panther = 1;
  bunch.Pig = 5;
  bunch.Turtle = 1;
  manager->DoSpawn(*BlockAt({0.f, 0.f, 0.f}, bunch));
  EXPECT_EQ(manager->listSpawnedAnimal.size(), 4u);
  EXPECT_TRUE(manager->listSpawnablePos.empty());
}

TEST_F(Filling, TheRaceUpdatesAnimalsThenDollsAndABurstLeavesTheList) {
  OpenCreatures(0);
  AnimalBunch bunch;
  bunch.Pig = 1;
  bunch.Doll = 1;
  manager->DoSpawn(*BlockAt({0.f, 0.f, 0.f}, bunch));
  Frames(1);
  auto doll = manager->listSpawnedNPC.at(0).As<Doll>();
  ASSERT_TRUE(doll);
  // Read after one frame, so that what the doll does on starting is not taken for turning.
  const float head = doll->currentRotation;
  Seconds(1.0);
  EXPECT_FLOAT_EQ(doll->currentRotation, head);  // nothing runs before the race plays
  Play();
  Seconds(1.0);
  EXPECT_NEAR(doll->currentRotation - head, 36.f, 1.f);  // the head turns 36 degrees a second
  auto pig = manager->listSpawnedAnimal.at(0);
  // Break is called directly and with no ball remembered, so leaving the list and going back to
  // the pool must not depend on a contact.
  pig->ball = nullptr;
  pig->Break();
  EXPECT_TRUE(manager->listSpawnedAnimal.empty());
  EXPECT_TRUE(pig->parked());
}

}  // namespace
