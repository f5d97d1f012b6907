// The track builder: which string a level plays, what each ID builds, placement, the
// decoration rules, creature fillings, lane dealing through chains, and bad input.
#include "gameplay/map/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gameplay/flow/game_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "tests/gameplay/map/map_test_support.h"
#include "tests/support/log_watch.h"

using engine::Engine;
using engine::EngineOptions;
using engine::LogLevel;
using engine::Ref;

namespace {

// Holds an engine and a Map filled with the test templates. Restart changes the random seed and
// replaces both; Build replaces only the map, gives it level strings and generates a level, after
// which tests look at its blocks. The engine's log therefore runs on across Build calls until the
// next Restart.
class MapTest : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine_;
  Ref<Map> map_;

  void SetUp() override { Restart(1); }

  void Restart(uint64_t seed) {
    // The reference goes first, then the engine it belongs to. Resetting before make_unique
    // matters too: a plain assignment would construct the new engine while the old one still
    // existed.
    map_ = nullptr;
    engine_.reset();
    EngineOptions o;
    o.seed = seed;
    engine_ = std::make_unique<Engine>(o);
    auto object = engine::GameObject::Create("Map");
    map_ = object->AddComponent<Map>();
    map_->listMapObject = map_test::TestTemplates();
  }

  // A fresh map: the level strings are parsed once per map.
  void Build(std::vector<std::string> strings, int level) {
    // GenerateMap on the old object would go on using the strings it has already parsed, so new
    // strings need a new Map.
    engine::Destroy(map_->gameObject());
    map_ = engine::GameObject::Create("Map")->AddComponent<Map>();
    map_->listMapObject = map_test::TestTemplates();
    // The strings arrive by value, so callers can pass the same list to several builds and still
    // have it.
    map_->mapDataString = std::move(strings);
    map_->GenerateMap(level);
  }

  // at() throws for a missing index, so a track shorter than expected fails the test instead of
  // reading past the end.
  MapTransition& Block(size_t i) { return *map_->blocks().at(i); }
  MapBlockController& Look(size_t i) { return *Block(i).GetComponent<MapBlockController>(); }
  bool Shows(size_t block, int decoration) { return Look(block).listMapObject.at(decoration)->activeSelf(); }
  // An error looked for is an error expected.
  bool Logged(LogLevel level, const std::string& text) {
    if (level == LogLevel::Error) ExpectLogError(text);
    return engine_->log().Contains(level, text);
  }
};

// Thirty strings hold one distinct ID each, from -1 to -30, so the first built ID tells which
// string was played. Negative IDs share template 0, so no template per string is needed.
TEST_F(MapTest, LevelsPastTheLastStringStartOverAtTheFirst) {
  std::vector<std::string> strings;
  for (int k = 1; k <= 30; ++k) strings.push_back(std::to_string(-k));
  struct Case {
    int level, firstId;
  } cases[] = {{1, -1}, {2, -2}, {30, -30}, {31, -1}, {60, -30}, {61, -1}, {0, -1}, {-7, -1}};
  for (const auto& c : cases) {
    Build(strings, c.level);
    ASSERT_FALSE(map_->builtIds().empty());
    EXPECT_EQ(map_->builtIds().front(), c.firstId) << "level " << c.level;
    // The closing 100 is not in the strings; the builder adds it after the level's own blocks.
    EXPECT_EQ(map_->builtIds().back(), 100);
  }
  // The log still holds the level 0 case because Build keeps the engine.
  EXPECT_TRUE(Logged(LogLevel::Warning, "level 0 is not a level"));
}

// One track shows the three sorts of block together: the plain start, a lane template used twice
// in a row as a chain, and a block with its own template. The builder appends 99 and 100.
TEST_F(MapTest, PlainLaneChainAndOwnBlocksBuildInOrderAndStackByWidthAndHeight) {
  Build({"0 12 12 5"}, 1);
  ASSERT_EQ(map_->builtIds(), (std::vector<int>{0, 12, 12, 5, 99, 100}));
  ASSERT_EQ(map_->blocks().size(), 6u);
  // A block's ID is that of its template, not the entry in the string: both 12s come from template
  // 8. The entries themselves are kept in builtIds.
  const int templates[] = {0, 8, 8, 5, 99, 100};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Block(i).ID, templates[i]) << "block " << i;

  // Start block: back wall up, decoration 1, plain settings.
  EXPECT_TRUE(Look(0).back->activeSelf());
  EXPECT_TRUE(Shows(0, 1));
  EXPECT_FALSE(Shows(0, 0));
  EXPECT_EQ(Block(0).bridgeType(), BridgeType::NONE);
  // The poison lane block and its chained copy: no back wall, no decoration switch.
  for (size_t i : {1u, 2u}) {
    EXPECT_FALSE(Look(i).back->activeSelf());
    EXPECT_TRUE(Shows(i, 0));
    EXPECT_EQ(Block(i).bridgeType(), BridgeType::POISON);
    EXPECT_EQ(Block(i).moveType(), MoveType::Normal);
    // The slide type is not fixed for these blocks, so either of the two is accepted.
    EXPECT_TRUE(Block(i).slidetype() == MoveType::Slide || Block(i).slidetype() == MoveType::SlideBalance);
  }
  // Block 5 has its own template: plain settings, its own creatures, no decoration switch.
  EXPECT_TRUE(Shows(3, 0));
  EXPECT_EQ(Block(3).animalOnMap, (AnimalBunch{.Turtle = 1}));

  // Links: every block to the next, the finish to nothing.
  for (size_t i = 0; i + 1 < 5; ++i) EXPECT_TRUE(Block(i).nextTransition == map_->blocks()[i + 1]) << i;
  EXPECT_FALSE(Block(4).nextTransition.IsSet());
  EXPECT_FALSE(Block(5).nextTransition.IsSet());

  // The first block keeps its template's place; each next one sits half of both widths
  // ahead and half of both heights up.
  EXPECT_EQ(Block(0).transform().position(), glm::vec3(0.f));
  for (size_t i = 1; i < 6; ++i) {
    const MapTransition& a = Block(i - 1);
    const MapTransition& b = Block(i);
    // Positions mark block centres, so neighbours touch when they are half of each width apart.
    // The rise works the same way with the heights.
    const glm::vec3 expected =
        a.transform().position() + glm::vec3(0.f, (a.height + b.height) / 2, (a.width + b.width) / 2);
    EXPECT_EQ(b.transform().position(), expected) << "block " << i;
  }
  // Written-out numbers guard against an error that the loop above would share with the builder:
  // the three steps to block 3 are 27, 30 and 21, so it stands at z 78.
  EXPECT_FLOAT_EQ(Block(3).transform().position().z, 27.f + 30.f + 21.f);
  EXPECT_FLOAT_EQ(Block(3).transform().position().y, 1.f);
  EXPECT_FLOAT_EQ(Block(4).transform().position().y, 2.f);
}

// Lanes are listed by place and carry the ID of their racer. Drawing the order once and copying it
// along the chain keeps a racer on the same lane from block to block, which the test checks over
// twelve seeds.
TEST_F(MapTest, AChainDealsEachRacerOneLaneIndexThroughAllItsBlocks) {
  std::set<std::vector<int>> orders;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Restart(seed);
    Build({"0 12 12 5"}, 1);
    std::vector<int> first, second;
    for (size_t i = 0; i < 5; ++i) {
      const Lane& a = *Block(1).listBridge[i];
      const Lane& b = *Block(2).listBridge[i];
      first.push_back(a.ID);
      second.push_back(b.ID);
      // A count of 1 on both blocks shows that the second was dealt along with the first and not
      // again when the builder reached it.
      EXPECT_EQ(a.setUpCount, 1);
      EXPECT_EQ(b.setUpCount, 1);
      // Only the chain's first block gets the lane kind; both take its posture and slide type.
      EXPECT_TRUE(a.typeApplied);
      EXPECT_EQ(a.bridgeType, BridgeType::POISON);
      EXPECT_FALSE(b.typeApplied);
      EXPECT_EQ(b.moveType, Block(1).moveType());
      EXPECT_EQ(b.slideType, Block(1).slidetype());
      // The human's lane hides its entry marker.
      EXPECT_EQ(a.firstTargetPos->gameObject().activeSelf(), a.ID != 0);
    }
    // Compared place by place: if racer 3 has the first lane in block 1, it has the first lane in
    // block 2 as well.
    EXPECT_EQ(first, second) << "seed " << seed;
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, 0 to 4 must each appear once, so no racer is without a lane and none has two.
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4})) << "seed " << seed;
    // The flag is set on the chained block too, which marks it as dealt.
    EXPECT_TRUE(Block(2).isInited);
    orders.insert(first);
  }
  // Five lanes allow 120 orders, so twelve seeds may repeat one. The bound asks only for more than
  // three different orders, not twelve.
  EXPECT_GT(orders.size(), 3u);  // a fresh draw each build
}

// The plain blocks between the lane blocks break the chain, so 8, 20 and the finish each get a
// draw of their own.
TEST_F(MapTest, ChainsEndAtAPlainBlockAndTheFinishIsDealtOnItsOwn) {
  Build({"0 8 0 20 0"}, 1);
  ASSERT_EQ(map_->builtIds(), (std::vector<int>{0, 8, 0, 20, 0, 99, 100}));
  // Each lane block is a chain of its own and the finish deals its lanes by itself.
  for (size_t b : {1u, 3u, 5u}) {
    std::vector<int> ids;
    for (auto& lane : Block(b).listBridge) {
      ids.push_back(lane->ID);
      EXPECT_TRUE(lane->typeApplied) << "block " << b;
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4})) << "block " << b;
  }
  // The end block's only lane is the human's.
  ASSERT_EQ(Block(6).listBridge.size(), 1u);
  EXPECT_EQ(Block(6).listBridge[0]->ID, 0);
  EXPECT_EQ(Block(6).listBridge[0]->setUpCount, 1);
  // The long bridge keeps its template's kind, posture and slide type for ID 20.
  EXPECT_EQ(Block(3).bridgeType(), BridgeType::WATER);
  EXPECT_EQ(Block(3).moveType(), MoveType::RollTop);
  EXPECT_EQ(Block(3).slidetype(), MoveType::Slide);
}

// Block 40 has three lanes and the chain's first block five. Carrying the five-lane order onward
// would ask for lanes that do not exist, so the chain stops with an error and the track is still
// built whole.
TEST_F(MapTest, AChainNeverRunsOntoABlockWithFewerLanes) {
  ExpectLogError("the chain ends before it");
  Build({"0 8 40 0"}, 1);
  ASSERT_EQ(map_->builtIds(), (std::vector<int>{0, 8, 40, 0, 99, 100}));
  EXPECT_TRUE(Logged(LogLevel::Error, "has 3 lanes, fewer than the 5"));
  // The short block starts a chain of its own.
  std::vector<int> ids;
  for (auto& lane : Block(2).listBridge) {
    EXPECT_EQ(lane->setUpCount, 1);
    EXPECT_TRUE(lane->typeApplied);
    ids.push_back(lane->ID);
  }
  std::sort(ids.begin(), ids.end());
  // With three lanes only racers 0 to 2 get one here, the human among them.
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
}

// What stands before a -6 block decides its look: after 6 or 30 decoration 1 shows, after 0 or 5
// decoration 0 stays. A -5 block at the start shows decoration 1, while -6 and -1 in that place do
// not.
TEST_F(MapTest, PigBlocksSwitchDecorationOnlyAfterWallClimbOrSlideCart) {
  struct Case {
    std::string level;
    size_t block;
    bool decoration1;
  } cases[] = {
      {"-6 8 0", 0, false},  // first: back wall, no switch
      {"6 -6", 1, true},
      {"30 -6", 1, true},
      {"0 -6", 1, false},
      {"5 -6", 1, false},
      {"-5 8 0", 0, true},
      {"-1 8 0", 0, false},
  };
  for (const auto& c : cases) {
    Build({c.level}, 1);
    EXPECT_EQ(Shows(c.block, 1), c.decoration1) << c.level;
    // The two decorations are alternatives, so one must be off whenever the other is on.
    EXPECT_NE(Shows(c.block, 0), c.decoration1) << c.level;
    // Only the first block of a track closes its back; anywhere else the wall would stand across
    // the way.
    EXPECT_EQ(Look(c.block).back->activeSelf(), c.block == 0) << c.level;
  }
  Build({"-6 8 0"}, 1);
  // The number of pigs may vary between 2 and 4, so a range is tested. The total equal to the pigs
  // rules out other creatures.
  EXPECT_GE(Block(0).animalOnMap.Pig, 2);
  EXPECT_LE(Block(0).animalOnMap.Pig, 4);
  EXPECT_EQ(Block(0).animalOnMap.Total(), Block(0).animalOnMap.Pig);
  Build({"-1 8 0"}, 1);
  EXPECT_EQ(Block(0).animalOnMap, AnimalBunch{});
}

// The filling depends on the string that is played, not on the level number. Strings 4 and 5 have
// the same text, so only the key can make the difference, and eight seeds show that nothing is
// drawn here.
TEST_F(MapTest, AnimalBlockOnTheFourthStringHoldsThreeCapybaras) {
  const std::vector<std::string> strings = {"0 8 0", "0 8 0", "0 8 0", "0 8 -5", "0 8 -5"};
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Restart(seed);
    // Five strings put level 9 at (9 - 1) % 5 + 1 = 4.
    Build(strings, 4 + 5);  // level 9 plays the fourth string
    EXPECT_EQ(map_->builtKey(), 4);
    EXPECT_EQ(Block(2).animalOnMap, (AnimalBunch{.Capy3ra = 3})) << Block(2).animalOnMap.Describe();
  }
}

// Away from the fourth string the filling is drawn: one kind of creature, as one or two animals,
// or a single bird or doll. Each seed's result is sorted into a kind, and the set gathers which
// outcomes occurred.
TEST_F(MapTest, AnimalBlockElsewhereHoldsOneOfSixFillings) {
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 80; ++seed) {
    Restart(seed);
    Build({"0 8 0", "0 8 0", "0 8 0", "0 8 0", "0 8 -5"}, 5);
    const AnimalBunch& a = Block(2).animalOnMap;
    const bool soldier = Look(2).soldierObject->activeSelf();
    std::string kind;
    // Comparing the total with the one count makes sure that no other creature is mixed in. A
    // bunch that fits none of these tests leaves the kind empty and fails below.
    if (a.Panther && a.Total() == a.Panther && a.Panther <= 2) kind = "panther";
    if (a.Turtle && a.Total() == a.Turtle && a.Turtle <= 2) kind = "turtle";
    if (a.Unicorn && a.Total() == a.Unicorn && a.Unicorn <= 2) kind = "unicorn";
    if (a.Capy3ra && a.Total() == a.Capy3ra && a.Capy3ra <= 2) kind = "capybara";
    if (a.YellowBird == 1 && a.Total() == 1) kind = "bird";
    if (a.Doll == 1 && a.Total() == 1) kind = "doll";
    ASSERT_FALSE(kind.empty()) << a.Describe();
    // The soldier is shown together with the doll and hidden for the other fillings.
    EXPECT_EQ(soldier, kind == "doll") << a.Describe();
    seen.insert(kind + (a.Total() == 2 ? "2" : "1"));
  }
  // Four kinds with one or two animals and two that come alone make ten outcomes, and the eighty
  // seeds must reach all of them.
  EXPECT_EQ(seen, (std::set<std::string>{"panther1", "panther2", "turtle1", "turtle2", "unicorn1", "unicorn2",
                                         "capybara1", "capybara2", "bird1", "doll1"}));
}

// The callback sees the template's ID, so the -6 block arrives as 0. The appended 99 and 100 must
// not arrive at all.
TEST_F(MapTest, CreaturesAreFilledForLevelBlocksOnly) {
  std::vector<int> filled;
  map_->spawnCreatures = [&](MapTransition& block) { filled.push_back(block.ID); };
  // Build is not used because it would replace the map, and the callback with it.
  map_->mapDataString = {"-6 8 5"};
  map_->GenerateMap(1);
  EXPECT_EQ(filled, (std::vector<int>{0, 8, 5}));
}

// The lookup goes by racer ID, not by place in the list, because dealing shuffles the IDs over the
// lanes.
TEST_F(MapTest, TriggerPositionsComeFromTheLaneWithThatId) {
  Build({"0 8 0"}, 1);
  const MapTransition& lanes = Block(1);
  for (int id = 0; id < 5; ++id) {
    // Starting at 7 shows that the call really writes both results: the lane's points when it
    // succeeds, zero when it fails.
    glm::vec3 trigger(7.f), target(7.f);
    ASSERT_TRUE(lanes.GetTriggerPos(id, trigger, target));
    const Lane* lane = nullptr;
    for (auto& l : lanes.listBridge)
      if (l->ID == id) lane = l.Get();
    // Must hold before the pointer is used in the comparisons that follow.
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(trigger, lane->firstTargetPos->position());
    EXPECT_EQ(target, lane->playerTarget->position());
    EXPECT_FLOAT_EQ(target.z - trigger.z, 2.f);
  }
  // The first ID past the last racer, a negative one and one far outside. Both outputs are reset,
  // so a caller that ignores the result gets the origin and not its old values.
  for (int missing : {5, -1, 99}) {
    glm::vec3 trigger(7.f), target(7.f);
    EXPECT_FALSE(lanes.GetTriggerPos(missing, trigger, target));
    EXPECT_EQ(trigger, glm::vec3(0.f));
    EXPECT_EQ(target, glm::vec3(0.f));
  }
  glm::vec3 trigger(7.f), target(7.f);
  EXPECT_FALSE(Block(0).GetTriggerPos(0, trigger, target));  // no lanes at all
  EXPECT_EQ(trigger, glm::vec3(0.f));
}

// The bonus track uses template 11 directly. In a level string, 11 would mean template 8 with
// WATER lanes, so this path must not go through the ID table.
TEST_F(MapTest, BonusLevelIsItsOneBlock) {
  map_->GenerateBonusMap();
  ASSERT_EQ(map_->blocks().size(), 1u);
  EXPECT_EQ(Block(0).ID, 11);
  EXPECT_EQ(map_->builtIds(), (std::vector<int>{11}));
  EXPECT_FALSE(Block(0).nextTransition.IsSet());
  EXPECT_EQ(Block(0).bridgeType(), BridgeType::NONE);
  // One block in the whole scene: no start, finish or end block is added.
  EXPECT_EQ(engine::FindObjectsOfType<MapTransition>().size(), 1u);
  EXPECT_TRUE(Logged(LogLevel::Info, "Track: bonus level: 11"));
}

// The parser counts entries in the raw text, the empty one included, which makes "x" entry 4 and
// the oversized number entry 7. The builder counts among the IDs that were kept, 0 8 3 0, so the
// missing template 3 is its entry 3.
TEST_F(MapTest, BadEntriesAreReportedWithLevelAndPositionAndLeftOut) {
  ExpectLogError("Level 2, entry ");
  ExpectLogError("Track: level 2 (string 2)");
  Build({"0 8 0", "0  8 x 3 0 99999999999"}, 2);
  EXPECT_EQ(map_->builtIds(), (std::vector<int>{0, 8, 0, 99, 100}));
  EXPECT_TRUE(Logged(LogLevel::Error, "Level 2, entry 2: empty entry"));
  EXPECT_TRUE(Logged(LogLevel::Error, "Level 2, entry 4: \"x\" is not a block ID"));
  EXPECT_TRUE(Logged(LogLevel::Error, "Level 2, entry 7: \"99999999999\" is out of range"));
  EXPECT_TRUE(Logged(LogLevel::Error, "level 2 (string 2), entry 3 (block 3): there is no block template 3"));
  // The chain still works around the gap.
  EXPECT_TRUE(Block(1).nextTransition == map_->blocks()[2]);
}

// Whatever is wrong with the strings, the result is the same short track: one plain block, the
// finish and the end. Only when the templates for those are missing too does the track stay empty.
TEST_F(MapTest, NoStringsOrNoBlocksStillBuildAPlayableTrack) {
  ExpectLogError("Track: ");  // each case is a broken level
  ExpectLogError("has no block IDs");
  std::string tooLong = "0";
  // The leading 0 plus one entry for each allowed block is one too many: 257 against 256.
  for (size_t i = 0; i < kMaxBlocksPerLevel; ++i) tooLong += " 8";
  struct Case {
    std::vector<std::string> strings;
    int level;
    std::string error;
  } cases[] = {
      {{}, 1, "there are no level strings"},
      {{}, 0, "there are no level strings"},
      {{""}, 3, "has no blocks"},
      {{"7 7"}, 1, "there is no block template 7"},
      {{"7 7"}, 1, "no block of level 1 could be built; a single plain block stands in"},
      {{tooLong}, 1, "Level 1 has 257 entries, more than the 256 a level may hold; refused"},
      {{std::string(100000, ' ')}, 1, "Level 1 has 100001 entries"},
  };
  for (const auto& c : cases) {
    // A new engine brings an empty log, so a message from the case before cannot pass for this
    // one.
    Restart(1);
    Build(c.strings, c.level);
    EXPECT_TRUE(Logged(LogLevel::Error, c.error)) << c.error;
    EXPECT_EQ(map_->builtIds(), (std::vector<int>{0, 99, 100})) << c.error;
  }
  // Nothing to build at all: no templates, still no crash.
  map_->listMapObject = {{.ID = 42, .name = "unused", .prefab = map_test::TestTemplate({.id = 42}).prefab}};
  map_->GenerateMap(1);
  EXPECT_TRUE(map_->blocks().empty());
  EXPECT_TRUE(Logged(LogLevel::Error, "there is no block template 99"));
  map_->GenerateBonusMap();
  EXPECT_TRUE(map_->blocks().empty());
}

// The old blocks must go when the same map generates again. The track 0 8 0 99 100 has five
// blocks; ten would mean that both tracks are present.
TEST_F(MapTest, ARebuildReplacesTheOldTrack) {
  Build({"0 8 0"}, 1);
  engine_->Frame();
  map_->GenerateMap(1);
  // The count is taken after a further frame, so the test does not require the old blocks to be
  // gone as soon as GenerateMap returns.
  engine_->Frame();
  EXPECT_EQ(engine::FindObjectsOfType<MapTransition>().size(), 5u);
}

// With a GameManager present the map plays that object's strings and gives back two things: the
// parsed level data and the bot start points of the first block.
TEST_F(MapTest, TheStartBlockHandsItsBotStartPointsToTheRace) {
  auto gmObject = engine::GameObject::Create("GameManager");
  auto gm = gmObject->AddComponent<GameManager>();
  gm->mapDataString = {"0 9 0", "0 10 0"};
  map_->mapDataString = {"5"};  // the race's strings win over the map's own
  map_->GenerateMap(2);
  // Level 2 of the manager's list was played; the map's own "5" would have given a block 5 here.
  EXPECT_EQ(map_->builtIds(), (std::vector<int>{0, 10, 0, 99, 100}));
  EXPECT_EQ(gm->mapData().size(), 2u);
  // The size is asserted first because the loop below indexes four entries.
  ASSERT_EQ(gm->botPos.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(gm->botPos[i] == Block(0).botStartPoints[i]);
  EXPECT_TRUE(Logged(LogLevel::Info, "Track: level 2: 0 10 0 99 100"));
}

}  // namespace
