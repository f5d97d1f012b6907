/*
 * Places a block's creatures and then drives them. DoSpawn builds a grid of cells around the
 * block, and for each kind in the table draws random free cells, takes an instance from that
 * kind's pool, parents it to the block and records it in the animal or doll list. StartMove and
 * the per-frame update work from those lists. A burst animal leaves its list through the
 * RemoveAnimal notification, subscribed in Start and dropped in OnDestroy. The free cells belong
 * to the block filled last, while the spawned lists carry on from block to block.
 */
#include "gameplay/creatures/animal_manager.h"

#include <cmath>
#include <string>

#include "foundation/constants/observer_key.h"
#include "foundation/events/observer.h"
#include "gameplay/map/map_transition.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"

using engine::Ref;

namespace {

// More cells than this along one side of the grid is a spacing no block was made for.
constexpr int kMaxCellsPerSide = 201;

// Pointers to members let one loop serve every kind: count is read from the block's bunch and pool
// from the manager. doll tells whether the pool's item is taken as an NPC or as an Animal.
struct KindSlot {
  const char* name;
  int AnimalBunch::*count;
  Ref<ItemPoolManager> AnimalManager::*pool;
  bool doll;
};

// The order the kinds are placed in.
constexpr KindSlot kKinds[] = {
    {"Panther", &AnimalBunch::Panther, &AnimalManager::pantherPool, false},
    {"Pig", &AnimalBunch::Pig, &AnimalManager::pigPool, false},
    {"Turtle", &AnimalBunch::Turtle, &AnimalManager::turtlePool, false},
    {"Unicorn", &AnimalBunch::Unicorn, &AnimalManager::unicornPool, false},
    {"Capy3ra", &AnimalBunch::Capy3ra, &AnimalManager::capy3raPool, false},
    {"YellowBird", &AnimalBunch::YellowBird, &AnimalManager::yellowBirdPool, false},
    {"Doll", &AnimalBunch::Doll, &AnimalManager::dollPool, true},
};

}  // namespace

void AnimalManager::Start() {
  Observer::Instance().AddObserver(ObserverKey::RemoveAnimal,
                                   Observer::CallBackObserver::Of(this, &AnimalManager::OnRemoveAnimal));
  subscribed_ = true;
}

void AnimalManager::OnDestroy() {
  // A manager destroyed before its Start has nothing to remove.
  if (subscribed_)
    Observer::Instance().RemoveObserver(ObserverKey::RemoveAnimal,
                                        Observer::CallBackObserver::Of(this, &AnimalManager::OnRemoveAnimal));
}

std::vector<glm::vec3> AnimalManager::SpawnGrid(const glm::vec3& at, float paddingHorizontal,
                                                float paddingVertical, float space) {
  std::vector<glm::vec3> cells;
  // Also keeps the division below from meeting a zero or NaN spacing.
  if (!std::isfinite(space) || space <= 0.f || !std::isfinite(paddingHorizontal) || !std::isfinite(paddingVertical)) {
    engine::Debug::LogError("Creatures: a spawn grid with a spacing of " + std::to_string(space) +
                            " and padding " + std::to_string(paddingHorizontal) + ", " +
                            std::to_string(paddingVertical) + " has no cells");
    return cells;
  }
  // Counted in whole steps, so rounding never drops the last cell.
  const int perSide = static_cast<int>(std::floor(2.f * kGridHalf / space + 1e-4f)) + 1;
  // A spacing of 2 gives floor(20 / 2) + 1 = 11 cells a side and 3 gives 7; 0.1 gives 201, which
  // still passes.
  if (perSide > kMaxCellsPerSide) {
    engine::Debug::LogError("Creatures: a spawn grid spacing of " + std::to_string(space) + " makes " +
                            std::to_string(perSide) + " cells a side, more than " +
                            std::to_string(kMaxCellsPerSide) + "; it has no cells");
    return cells;
  }
  cells.reserve(static_cast<size_t>(perSide) * static_cast<size_t>(perSide));
  for (int i = 0; i < perSide; ++i) {
    // With the defaults x runs from 1 - 10 = -9 to 11 off the block, in steps of 2.
    const float x = paddingHorizontal - kGridHalf + static_cast<float>(i) * space;
    for (int j = 0; j < perSide; ++j) {
      const float z = paddingVertical - kGridHalf + static_cast<float>(j) * space;
      cells.emplace_back(at.x + x, at.y, at.z + z);
    }
  }
  return cells;
}

void AnimalManager::DoSpawn(MapTransition& mapTransition) {
  engine::Transform& block = mapTransition.transform();
  currentParent = block.Self<engine::Transform>();
  const AnimalBunch& bunch = mapTransition.animalOnMap;
  listSpawnablePos.clear();
  // Returning after the clear leaves no cells of an earlier block behind.
  if (bunch.Total() <= 0) return;
  listSpawnablePos = SpawnGrid(block.position(), paddingHorizontal, paddingVertical, space);
  const std::string where = "block " + std::to_string(mapTransition.ID) + " at z " +
                            std::to_string(static_cast<int>(std::lround(block.position().z)));
  auto& random = engine::Random::Shared();
  for (const KindSlot& kind : kKinds) {
    const int count = bunch.*kind.count;
    if (count <= 0) continue;
    const Ref<ItemPoolManager>& pool = this->*kind.pool;
    int placed = 0;
    for (; placed < count; ++placed) {
      if (!pool) {
        engine::Debug::LogError("Creatures: there is no " + std::string(kind.name) + " pool; " +
                                std::to_string(count - placed) + " left out on " + where);
        break;
      }
      if (listSpawnablePos.empty()) {
        engine::Debug::LogError("Creatures: " + where + " has no free cell left for " +
                                std::to_string(count - placed) + " " + kind.name + "; left out");
        break;
      }
      const int index = random.Range(0, static_cast<int>(listSpawnablePos.size()));
      const glm::vec3 cell = listSpawnablePos[static_cast<size_t>(index)];
      auto item = pool->GetInstance();
      Ref<Animal> animal = kind.doll ? Ref<Animal>() : item.As<Animal>();
      Ref<NPC> npc = kind.doll ? item.As<NPC>() : Ref<NPC>();
      // Only one of the two casts is tried for a kind, so both being empty means the item is
      // missing or of the wrong type.
      if (!animal && !npc) {
        engine::Debug::LogError("Creatures: the " + std::string(kind.name) + " pool hands out no " +
                                (kind.doll ? "doll" : "animal") + "; " + std::to_string(count - placed) +
                                " left out on " + where);
        if (item) pool->ReturnToPool(item);
        break;
      }
      engine::Transform& t = item->transform();
      // The parent matters later too: NextPoint draws walk targets around it, which keeps the
      // animal near this block.
      t.SetParent(&block, true);
      if (animal) {
        // Cells are world positions, while a doll's place is relative to the block.
        t.SetPosition(cell);
        if (auto a = animal->agent(); a && a->enabled()) a->Warp(cell);  // a reused one walks from here
        listSpawnedAnimal.push_back(animal);
      } else {
        t.SetLocalPosition(kDollPlace);
        listSpawnedNPC.push_back(npc);
      }
      // Removed only once something was placed, so a cell is used at most once; a doll uses one up
      // too.
      listSpawnablePos.erase(listSpawnablePos.begin() + index);
    }
    if (placed > 0)
      engine::Debug::Log("Creatures: " + std::to_string(placed) + " " + kind.name + " on " + where);
  }
}

void AnimalManager::StartMove() {
  for (auto& animal : listSpawnedAnimal)
    if (animal) animal->GetNextPosition();
}

void AnimalManager::UpdateAnimalsAndNPCs() {
  // Copies into kept buffers: an update may change the lists.
  animalsUpdated_.assign(listSpawnedAnimal.begin(), listSpawnedAnimal.end());
  // An animal removed from the list during this pass is still in the copy and gets its update this
  // frame.
  for (auto& animal : animalsUpdated_)
    if (animal) animal->UpdateAnimal();
  npcsUpdated_.assign(listSpawnedNPC.begin(), listSpawnedNPC.end());
  for (auto& npc : npcsUpdated_)
    if (npc) npc->UpdateNPC();
}

void AnimalManager::OnRemoveAnimal(std::any data) {
  // The pointer form gives null for a payload of another type instead of throwing.
  const Ref<Animal>* animal = std::any_cast<Ref<Animal>>(&data);
  if (!animal) return;
  std::erase_if(listSpawnedAnimal, [&](const Ref<Animal>& a) { return a.SameAs(animal->Get()) || !a.IsSet(); });
}
