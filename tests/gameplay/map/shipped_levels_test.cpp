// Every shipped level, built from the shipped block files: the rules that keep a level
// playable, its chain and placement, the lane dealing, and that bots can walk it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/coins/coin_kinds.h"
#include "gameplay/creatures/creature_kinds.h"
#include "gameplay/lanes/lane_kinds.h"
#include "gameplay/lanes/shrink_snow_bridge.h"
#include "gameplay/map/block_builder.h"
#include "gameplay/map/block_ids.h"
#include "gameplay/map/map.h"
#include "gameplay/map/map_block_controller.h"
#include "gameplay/movement/bot_movement.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/navigation/nav_components.h"
#include "platform/engine/physics/physics.h"

using engine::LogLevel;
using engine::Ref;

namespace {

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> out;
  auto j = engine::LoadContentJson("levels/levels.json");
  if (j && j->contains("levels"))
    for (const auto& s : (*j)["levels"]) out.push_back(s.get<std::string>());
  return out;
}

// Cannon, trampoline, mine cart, elevator, rope, wall, hook gun, paraglider, zipline,
// Santa's car, slide cart, snowmobile.
constexpr int kRideKinds[] = {1, 2, 3, 4, 5, 6, 7, 17, 18, 19, 30, 31};

bool IsPlain(int id) { return block_ids::RecipeFor(id).settings == block_ids::Settings::Plain && id <= 0; }

// True when some point of the segment lies inside the trigger's box.
bool SegmentCrosses(const glm::vec3& a, const glm::vec3& b, const engine::GameObject& trigger) {
  auto box = trigger.GetComponent<engine::BoxCollider>();
  if (!box || !box->isTrigger) return false;
  const engine::Transform& t = trigger.transform();
  for (int i = 0; i <= 200; ++i) {
    const glm::vec3 local = t.InverseTransformPoint(a + (b - a) * (static_cast<float>(i) / 200.f)) - box->center;
    if (glm::all(glm::lessThanEqual(glm::abs(local), box->size * 0.5f))) return true;
  }
  return false;
}

// Wandering targets at least this far apart let a bot roll its ball back and forth.
constexpr float kRollingRoom = 10.f;

bool OnSurface(const glm::vec3& p) {
  engine::NavMeshHit hit;
  return engine::NavMesh::SamplePosition(p, hit, 0.2f, 1);
}

bool Walkable(const glm::vec3& from, const glm::vec3& to) {
  engine::nav::NavPath path;
  return engine::NavigationModule::Get().World().FindPath(from, to, 1u, path);
}

// The block a bot standing here finds under its feet, as its movement probes for it.
const MapTransition* BlockUnder(const glm::vec3& feet) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(feet, {0, -1, 0}, hit, 1.f, engine::LayerMask::GetMask({"SnowGround"}),
                                engine::QueryTriggerInteraction::Ignore))
    return nullptr;
  auto block = hit.collider->gameObject().GetComponent<MapTransition>();
  return block ? block.Get() : nullptr;
}

// Whether a bot standing here can walk to wandering targets at least `room` apart: the
// targets are drawn around the centre of the block under it, as its movement draws them.
// Without that room it rolls no snow there.
bool HasRollingRoom(const glm::vec3& feet, float room) {
  engine::RaycastHit ground;
  if (!engine::Physics::Raycast(feet, {0, -1, 0}, ground, BotMovement::kBlockProbe,
                                engine::LayerMask::GetMask({"SnowGround"}), engine::QueryTriggerInteraction::Ignore))
    return false;
  const glm::vec3 centre = ground.collider->transform().position();
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (float z = -BotMovement::kWanderZ; z <= BotMovement::kWanderZ; z += 0.5f)
    for (float x = -BotMovement::kWanderX; x <= BotMovement::kWanderX; x += 2.f) {
      engine::NavMeshHit hit;
      const glm::vec3 candidate{centre.x + x, ground.point.y, centre.z + z};
      if (!engine::NavMesh::SamplePosition(candidate, hit, BotMovement::kSampleRadius, BotMovement::kWanderAreaMask) ||
          !Walkable(feet, hit.position))
        continue;
      lo = glm::min(lo, glm::vec2(hit.position.x, hit.position.z));
      hi = glm::max(hi, glm::vec2(hit.position.x, hit.position.z));
      if (glm::length(hi - lo) >= room) return true;
    }
  return false;
}

const Lane* LaneOf(const MapTransition& block, int id) {
  for (const auto& lane : block.listBridge)
    if (lane && lane->ID == id) return lane.Get();
  return nullptr;
}

TEST(ShippedLevels, FollowTheRulesThatKeepThemPlayable) {
  const auto levels = ShippedLevels();
  ASSERT_GE(levels.size(), 30u);
  engine::Engine engine;
  const MapData data = ParseMapData(levels);
  EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);
  for (const auto& [key, ids] : data) {
    ASSERT_FALSE(ids.empty()) << "level " << key;
    EXPECT_TRUE(IsPlain(ids.front())) << "level " << key << " starts with " << ids.front();
    EXPECT_TRUE(IsPlain(ids.back())) << "level " << key << " ends with lane block " << ids.back();
    for (size_t a = 0; a + 1 < ids.size(); ++a)
      EXPECT_FALSE(IsPlain(ids[a]) && IsPlain(ids[a + 1])) << "level " << key << ": two plain blocks at " << a + 1;
    for (int id : ids) {
      const int t = block_ids::RecipeFor(id).templateId;
      const bool known = t == 0 || t == 8 || t == 20 || t == 32 ||
                         std::find(std::begin(kRideKinds), std::end(kRideKinds), t) != std::end(kRideKinds);
      EXPECT_TRUE(known) << "level " << key << " uses block " << id;
    }
  }
  // Every ride kind is met again and again across the levels.
  for (int ride : kRideKinds) {
    int uses = 0;
    for (const auto& [key, ids] : data)
      uses += static_cast<int>(std::count_if(ids.begin(), ids.end(),
                                             [&](int id) { return block_ids::RecipeFor(id).templateId == ride; }));
    EXPECT_GE(uses, 3) << "ride block " << ride << " appears in the shipped levels " << uses << " times";
  }
  // The fourth string holds the animal block whose filling is fixed.
  const auto& fourth = data.at(4);
  EXPECT_NE(std::find(fourth.begin(), fourth.end(), block_ids::kAnimalBlock), fourth.end());
}

void CheckLevel(const std::vector<std::string>& levels, int level) {
  engine::EngineOptions options;
  options.seed = static_cast<uint64_t>(level) * 7919u;
  engine::Engine engine(options);
  auto map = engine::GameObject::Create("Map")->AddComponent<Map>();
  map->mapDataString = levels;
  map->GenerateMap(level);
  EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u) << engine.log().entries().front().message;
  EXPECT_EQ(engine.log().Count(LogLevel::Warning), 0u);

  std::vector<int> expected = ParseMapData(levels).at(level);
  expected.push_back(block_ids::kFinish);
  expected.push_back(block_ids::kEnd);
  ASSERT_EQ(map->builtIds(), expected);
  const auto& blocks = map->blocks();
  ASSERT_EQ(blocks.size(), expected.size());
  const size_t finish = blocks.size() - 2, end = blocks.size() - 1;
  EXPECT_TRUE(blocks[finish]->IsFinishMap);
  EXPECT_FALSE(blocks[finish]->nextTransition.IsSet());
  ASSERT_EQ(map->botStartPoints().size(), 4u);

  for (size_t i = 0; i < blocks.size(); ++i) {
    const MapTransition& b = *blocks[i];
    const std::string at = "level " + std::to_string(level) + ", block " + std::to_string(i);
    // Chain and placement.
    if (i + 1 < finish + 1) {
      EXPECT_TRUE(b.nextTransition == blocks[i + 1]) << at;
    }
    if (i > 0) {
      EXPECT_EQ(b.transform().position(), PlaceAfter(*blocks[i - 1], b)) << at;
    }
    // The ground racers stand on is the block's own collider, on the snow layer.
    EXPECT_EQ(b.gameObject().layer(), engine::Layers::SnowGround) << at;
    EXPECT_TRUE(b.GetComponent<engine::BoxCollider>()) << at;
    // Only the start block shows its back wall.
    if (auto look = b.GetComponent<MapBlockController>(); look && look->back) {
      EXPECT_EQ(look->back->activeSelf(), i == 0) << at;
    }
    if (i < finish && !IsPlain(expected[i])) {
      EXPECT_EQ(b.listBridge.size(), 5u) << at;
    }
  }

  // Lane dealing: in each chain every racer keeps one lane index; only its first block
  // gets the lane kind.
  for (size_t i = 0; i < finish; ++i) {
    if (blocks[i]->listBridge.empty() || (i > 0 && !blocks[i - 1]->listBridge.empty())) continue;
    const MapTransition& first = *blocks[i];
    std::vector<int> ids;
    for (const auto& lane : first.listBridge) {
      ids.push_back(lane->ID);
      EXPECT_TRUE(lane->typeApplied);
      EXPECT_EQ(lane->bridgeType, first.bridgeType());
    }
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4})) << "level " << level << ", chain at " << i;
    for (size_t j = i + 1; j < finish && !blocks[j]->listBridge.empty(); ++j)
      for (size_t k = 0; k < ids.size(); ++k) {
        const Lane& lane = *blocks[j]->listBridge[k];
        EXPECT_EQ(lane.ID, ids[k]) << "level " << level << ", block " << j << ", lane " << k;
        EXPECT_FALSE(lane.typeApplied);
        EXPECT_EQ(lane.moveType, first.moveType());
        EXPECT_EQ(lane.slideType, first.slidetype());
      }
  }
  ASSERT_EQ(blocks[end]->listBridge.size(), 1u);
  EXPECT_EQ(blocks[end]->listBridge[0]->ID, 0);

  // Walking it: bots start on the surface, can roll snow where they stand (a start
  // point, or the end of the lane they took), reach their lane's entry on the next block
  // from there, and their straight run from entry to end passes through their own
  // lane's trigger.
  for (const auto& p : map->botStartPoints()) EXPECT_TRUE(OnSurface(p->position())) << p->gameObject().name();
  EXPECT_TRUE(OnSurface({0, 0, 0}));  // the human's start
  for (int id = 0; id < 5; ++id) {
    glm::vec3 at = map->botStartPoints()[static_cast<size_t>(std::min(id, 3))]->position();
    for (size_t i = 0; i + 1 <= finish; ++i) {
      const MapTransition& next = *blocks[i + 1];
      const std::string where = "level " + std::to_string(level) + ", racer " + std::to_string(id) + ", block " +
                                std::to_string(i + 1);
      if (next.listBridge.empty()) continue;  // a plain block: wandered over, nothing to reach
      // Where it stands, the bot finds the block that leads to this one.
      const MapTransition* under = BlockUnder(at);
      ASSERT_NE(under, nullptr) << where;
      EXPECT_TRUE(under->nextTransition == blocks[i + 1]) << where << ": stands on " << under->gameObject().name();
      EXPECT_TRUE(HasRollingRoom(at, kRollingRoom)) << where << ": no room to roll snow on " << under->gameObject().name();
      glm::vec3 entry, target;
      ASSERT_TRUE(next.GetTriggerPos(id, entry, target)) << where;
      EXPECT_TRUE(OnSurface(entry)) << where;
      EXPECT_TRUE(OnSurface(target)) << where;
      EXPECT_TRUE(Walkable(at, entry)) << where;
      const Lane* lane = LaneOf(next, id);
      ASSERT_TRUE(lane && lane->trigger) << where;
      EXPECT_TRUE(SegmentCrosses(entry, target, *lane->trigger)) << where;
      at = target;
    }
  }
}

TEST(ShippedLevels, EachBuildsAChainBotsCanWalk) {
  const auto levels = ShippedLevels();
  ASSERT_FALSE(levels.empty());
  for (int level = 1; level <= static_cast<int>(levels.size()); ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    CheckLevel(levels, level);
    if (HasFatalFailure()) return;
  }
}

// The ride blocks keep the same rules wherever a level puts them: alone, chained to
// themselves, to each other, before the finish and after the blocks that land racers on them.
TEST(ShippedLevels, RideBlocksKeepTheRulesInEveryChain) {
  const std::vector<std::string> tracks = {
      "0 1 0", "0 2 0", "0 3 0", "0 4 0", "0 1 1 0", "0 2 2 0", "0 3 3 0", "0 4 4 0",
      "0 1 2 3 4 0", "0 4 3 2 1 0", "0 9 1 -5 2 12 0", "0 3 32 4 20 0",
      "0 5 0 6 0 7 0", "0 17 0 18 0 19 0", "0 30 0 31 0", "0 5 17 30 0", "0 6 18 19 7 31 0",
      "0 9 5 0 32 17 0 29 31 0", "-5 18 -6 30 -6 31 0", "0 1 5 3 17 4 30 2 0",
  };
  for (int level = 1; level <= static_cast<int>(tracks.size()); ++level) {
    SCOPED_TRACE("track \"" + tracks[static_cast<size_t>(level - 1)] + "\"");
    CheckLevel(tracks, level);
    if (HasFatalFailure()) return;
  }
}

TEST(ShippedLevels, TheBonusLevelIsOneArenaWithAHundredCoinsAndMore) {
  engine::Engine engine;
  auto map = engine::GameObject::Create("Map")->AddComponent<Map>();
  map->GenerateBonusMap();
  EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);
  ASSERT_EQ(map->blocks().size(), 1u);
  const MapTransition& arena = *map->blocks()[0];
  EXPECT_EQ(arena.ID, 11);
  EXPECT_TRUE(arena.listBridge.empty());
  EXPECT_TRUE(OnSurface({0, 0, 0}));
  int coins = 0;
  arena.gameObject().ForEachInTree([&](engine::GameObject& o) {
    if (o.name().rfind("Coin", 0) == 0 && o.GetComponent<engine::BoxCollider>()) ++coins;
  });
  EXPECT_GE(coins, 100);
  auto look = arena.GetComponent<MapBlockController>();
  ASSERT_TRUE(look && look->back);
  EXPECT_TRUE(look->back->activeSelf());  // closed on every side
}

// The wall that rides with a bridge's growing end stops a racer while he still stands on
// the deck, however fast he pushes (a boosted human outruns the growth).
TEST(ShippedLevels, TheWallAtABridgesGrowingEndKeepsARacerOnTheDeck) {
  constexpr float kBodyRadius = 0.35f;  // the racers' character controller
  engine::Engine engine;
  RegisterLaneKinds();
  RegisterCoinKinds();
  RegisterCreatureKinds();  // the end bridge's bosses
  for (const auto& t : LoadBlockTemplates()) {
    auto block = engine::Instantiate(t.prefab);
    ASSERT_TRUE(block);
    int lanes = 0;
    block->ForEachInTree([&](engine::GameObject& o) {
      auto bridge = o.GetComponent<ShrinkSnowBridge>();
      if (!bridge || !bridge->triggerPosRef || !bridge->mainBridge || !bridge->trigger) return;
      auto blocker = bridge->trigger->transform().Find("Blocker");
      ASSERT_TRUE(blocker) << t.name;
      auto box = blocker->GetComponent<engine::BoxCollider>();
      ASSERT_TRUE(box && !box->isTrigger) << t.name;
      ++lanes;
      for (const float v : {0.05f, 0.5f, 0.95f}) {
        glm::vec3 scale = bridge->mainBridge->localScale();
        scale.z = v;
        bridge->mainBridge->SetLocalScale(scale);
        bridge->trigger->transform().SetPosition(bridge->triggerPosRef->position());  // as the growth moves it
        const float deckEnd = bridge->triggerPosRef->position().z;
        const float wallBack = blocker->TransformPoint(box->center - glm::vec3(0, 0, box->size.z / 2)).z;
        EXPECT_LE(wallBack - deckEnd, kBodyRadius) << t.name << " at " << v;
      }
    });
    if (t.ID == 8 || t.ID == 20) {
      EXPECT_EQ(lanes, 5) << t.name;
    }
    engine::Destroy(block);
  }
}

TEST(ShippedLevels, BlockFilesLoadCleanly) {
  engine::Engine engine;
  std::vector<std::string> errors;
  const auto templates = LoadBlockTemplates(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  std::vector<int> ids;
  for (const auto& t : templates) ids.push_back(t.ID);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 17, 18, 19, 20, 30, 31, 32, 99, 100}));
}

}  // namespace
