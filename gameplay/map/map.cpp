/*
 * Turns a level number into a row of block objects. GenerateMap clears the old track, makes sure
 * templates exist, finds the level's list of block IDs, then copies, configures, places and links
 * one block per entry before adding the finish and end blocks. Bridges are set up in a last pass,
 * once the links are in place. blocks_ and builtIds_ grow together, so the same index in both
 * refers to the same block. An entry that cannot be built is logged or skipped, and the rest of
 * the track closes up around it.
 */
#include "gameplay/map/map.h"

#include <sstream>

#include "gameplay/coins/coin_kinds.h"
#include "gameplay/creatures/animal_manager.h"
#include "gameplay/creatures/creature_kinds.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/lanes/lane_kinds.h"
#include "gameplay/map/block_ids.h"
#include "gameplay/map/map_block_controller.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"

using engine::Debug;
using engine::Ref;

namespace {

int Draw(int min, int max) { return engine::Random::Shared().Range(min, max); }

std::string Join(const std::vector<int>& ids) {
  std::ostringstream out;
  for (size_t i = 0; i < ids.size(); ++i) out << (i ? " " : "") << ids[i];
  return out.str();
}

}  // namespace

// Blocks are positioned by their centres, so half of each size is added. Widths of 20 and 30 put
// the centres 25 apart along z, and heights of 2 and 4 raise the next one by 3.
glm::vec3 PlaceAfter(const MapTransition& previous, const MapTransition& next) {
  const glm::vec3 forward(0.f, 0.f, 1.f);
  const glm::vec3 up(0.f, 1.f, 0.f);
  return previous.transform().position() + forward * ((previous.width + next.width) * 0.5f) +
         up * ((previous.height + next.height) * 0.5f);
}

// A template without a prefab counts as missing. The pointer points into listMapObject, so it must
// not be kept across a change to that list.
const MapTemplate* Map::FindTemplate(int id) const {
  for (const auto& t : listMapObject)
    if (t.ID == id && t.prefab) return &t;
  return nullptr;
}

const MapData& Map::LevelData() {
  if (GameManager::HasInstance()) {
    auto gm = GameManager::Instance();
    auto& data = gm->mutableMapData();
    // data is a reference into the GameManager, so the parsed result is stored there and later
    // levels reuse it. An empty result is parsed again on the next call.
    if (data.empty()) data = ParseMapData(gm->mapDataString);
    return data;
  }
  if (_mapData.empty()) _mapData = ParseMapData(mapDataString);
  return _mapData;
}

void Map::EnsureTemplates() {
  RegisterLaneKinds();  // the lanes' rides, before any block is built
  RegisterCoinKinds();
  RegisterCreatureKinds();
  if (listMapObject.empty()) listMapObject = LoadBlockTemplates();
}

void Map::Clear() {
  for (auto& b : blocks_)
    if (b) engine::Destroy(b->gameObject());
  blocks_.clear();
  builtIds_.clear();
  botStarts_.clear();
  builtKey_ = 0;
}

// Returns null on any failure, so callers must test the result. A copy lacking a MapTransition is
// destroyed here rather than left in the scene under the map.
Ref<MapTransition> Map::Copy(int templateId, const std::string& where) {
  const MapTemplate* t = FindTemplate(templateId);
  if (!t) {
    Debug::LogError("Track: " + where + ": there is no block template " + std::to_string(templateId) +
                    "; the entry is left out");
    return {};
  }
  auto object = engine::Instantiate(t->prefab, &transform());
  if (!object) return {};
  auto block = object->GetComponent<MapTransition>();
  if (!block) {
    Debug::LogError("Track: " + where + ": template " + std::to_string(templateId) +
                    " builds no block (no MapTransition); the entry is left out");
    engine::Destroy(object);
  }
  return block;
}

// A spawnCreatures callback replaces the default spawning entirely. With neither a callback nor a
// GameManager, nothing is spawned.
void Map::SpawnCreatures(MapTransition& block) {
  if (spawnCreatures) {
    spawnCreatures(block);
    return;
  }
  if (!GameManager::HasInstance()) return;
  if (auto animals = GameManager::Instance()->animalManager) animals->DoSpawn(block);
}

// Starts from an empty bunch and assigns it whole, so the template's own creature counts are
// dropped even when the ID matches neither branch. Level key 4 gets a fixed three Capy3ra instead
// of a draw.
void Map::FillCreatures(MapTransition& block, int id, int key) {
  AnimalBunch bunch;
  if (id == block_ids::kPigBlock) {
    bunch.Pig = Draw(2, 5);
  } else if (id == block_ids::kAnimalBlock) {
    if (key == 4) {
      bunch.Capy3ra = 3;
    } else {
      switch (Draw(0, 6)) {
        case 0: bunch.Panther = Draw(1, 3); break;
        case 1: bunch.Turtle = Draw(1, 3); break;
        case 2: bunch.Unicorn = Draw(1, 3); break;
        case 3: bunch.Capy3ra = Draw(1, 3); break;
        case 4: bunch.YellowBird = 1; break;
        default:
          bunch.Doll = 1;
          if (auto look = block.GetComponent<MapBlockController>()) look->ActiveSoldier();
          break;
      }
    }
  }
  block.animalOnMap = bunch;
}

void Map::GenerateMap(int level) {
  Clear();
  EnsureTemplates();
  if (level <= 0) {
    Debug::LogWarning("Track: level " + std::to_string(level) + " is not a level; level 1 is built");
    level = 1;
  }
  const MapData& data = LevelData();
  const std::string name = "level " + std::to_string(level);
  std::vector<int> ids;
  int key = LevelKey(level, static_cast<int>(data.size()));
  if (auto it = data.find(key); key > 0 && it != data.end()) {
    ids = it->second;
  } else {
    Debug::LogError(data.empty() ? "Track: there are no level strings; " + name + " is a single plain block"
                                 : "Track: no level string has the key " + std::to_string(key) + "; " + name +
                                       " is a single plain block");
    key = 0;
  }
  if (key > 0 && ids.empty()) Debug::LogError("Track: " + name + " has no blocks; a single plain block stands in");
  if (ids.empty()) ids = {block_ids::kPlain};
  builtKey_ = key;

  Ref<MapTransition> previous;
  int previousId = 0;
  for (size_t a = 0; a < ids.size(); ++a) {
    const int id = ids[a];
    const block_ids::Recipe recipe = block_ids::RecipeFor(id);
    const std::string where = name + " (string " + std::to_string(key) + "), entry " + std::to_string(a + 1) +
                              " (block " + std::to_string(id) + ")";
    auto block = Copy(recipe.templateId, where);
    // previous and previousId stay on the last block that was built, so the next entry attaches
    // there and the track has no gap.
    if (!block) continue;
    // Negative IDs get their creatures here; the others keep what their template carries.
    if (id < 0) FillCreatures(*block, id, key);
    auto look = block->GetComponent<MapBlockController>();
    switch (recipe.settings) {
      case block_ids::Settings::Plain:
        block->SetType(BridgeType::NONE, MoveType::Normal, MoveType::Normal);
        // Testing blocks_ rather than the entry index locks the back of the first block actually
        // built, even if earlier entries failed.
        if (blocks_.empty() && look) look->LockBack();
        if (look && (id == block_ids::kPlain || id == block_ids::kAnimalBlock ||
                     (id == block_ids::kPigBlock && previous && (previousId == 6 || previousId == 30))))
          look->SetMap(1);
        break;
      case block_ids::Settings::Table:
        block->SetType(recipe.bridgeType, recipe.moveType, Draw(0, 2) == 0 ? MoveType::Slide : MoveType::SlideBalance);
        break;
      // SetType is not called, so the copy keeps the settings it came with.
      case block_ids::Settings::Template:
        break;
    }
    if (previous) {
      previous->nextTransition = block;
      // Needs previous to be in its final place already, which is why blocks are positioned
      // strictly in order. The first block has no predecessor and stays where it was instantiated.
      block->transform().SetPosition(PlaceAfter(*previous, *block));
    }
    SpawnCreatures(*block);
    blocks_.push_back(block);
    builtIds_.push_back(id);
    previous = block;
    previousId = id;
  }

  // When the list was already just the plain block, that attempt has failed and is not repeated.
  if (blocks_.empty() && ids != std::vector<int>{block_ids::kPlain}) {
    // Not one entry could be built: the plain track stands in.
    Debug::LogError("Track: no block of " + name + " could be built; a single plain block stands in");
    if (auto plain = Copy(block_ids::kPlain, name + ", plain track")) {
      plain->SetType(BridgeType::NONE, MoveType::Normal, MoveType::Normal);
      if (auto look = plain->GetComponent<MapBlockController>()) {
        look->LockBack();
        look->SetMap(1);
      }
      SpawnCreatures(*plain);
      blocks_.push_back(plain);
      builtIds_.push_back(block_ids::kPlain);
      previous = plain;
      previousId = block_ids::kPlain;
    }
  }

  if (auto finish = Copy(block_ids::kFinish, name + ", finish")) {
    if (previous) {
      finish->transform().SetPosition(PlaceAfter(*previous, *finish));
      previous->nextTransition = finish;
    }
    blocks_.push_back(finish);
    builtIds_.push_back(block_ids::kFinish);
    previous = finish;
  }
  if (auto end = Copy(block_ids::kEnd, name + ", end")) {
    // The finish does not lead on to the end block: no chain runs through it.
    if (previous) end->transform().SetPosition(PlaceAfter(*previous, *end));
    blocks_.push_back(end);
    builtIds_.push_back(block_ids::kEnd);
  }

  // Runs after every nextTransition is assigned, so a block can follow its chain forward. The flag
  // is raised before the call, and blocks already marked are skipped.
  for (auto& block : blocks_) {
    if (!block || block->isInited) continue;
    block->isInited = true;
    block->SetUpBridges();
  }

  // If only the finish could be built it is at the front, and botStarts_ stays empty as Clear left
  // it; the GameManager's botPos is then not overwritten.
  if (!blocks_.empty() && blocks_.front() && !blocks_.front()->IsFinishMap)
    botStarts_ = blocks_.front()->botStartPoints;
  if (GameManager::HasInstance()) {
    if (botStarts_.empty())
      Debug::LogWarning("Track: the start block of " + name + " has no bot start points");
    else
      GameManager::Instance()->botPos = botStarts_;
  }
  Debug::Log("Track: " + name + (key != level ? " (string " + std::to_string(key) + ")" : "") + ": " +
             Join(builtIds_));
}

// A bonus track is one block with no finish, end, creature spawning or bridge set-up, and its bot
// start list stays empty.
void Map::GenerateBonusMap() {
  Clear();
  EnsureTemplates();
  auto block = Copy(block_ids::kBonus, "bonus level");
  if (!block) return;
  block->SetType(BridgeType::NONE, MoveType::Normal, MoveType::Normal);
  blocks_.push_back(block);
  builtIds_.push_back(block_ids::kBonus);
  Debug::Log("Track: bonus level: " + Join(builtIds_));
}
