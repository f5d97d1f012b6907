// Block templates from their data: reading, the errors a bad file gets, and the copies
// they build.
#include "gameplay/map/block_builder.h"
#include "gameplay/map/block_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/map/map_block_controller.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/map/mesh_part.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/navigation/nav_components.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/spline/spline_components.h"
#include "tests/support/log_watch.h"

using engine::GameObject;
using engine::Ref;
using json = nlohmann::json;

namespace {

// A lane block in the data format: two lanes stamped by "repeat", walls, a back wall,
// two decorations, a billboard pair, a coin and a spline with its animator.
json LaneBlock() {
  // Later tests patch this document or append to its root, so it has to stay free of errors and
  // keep its order. The root holds eight children, Walls at index 0 to Rider at 7, which is why a
  // part pushed on afterwards is reported as children[8]. A lane's z scale of 20 turns the small
  // local offsets of its parts into block units: -0.4 becomes -8.
  return json::parse(R"({
    "id": 8, "name": "TwoLanes", "width": 20, "height": 1,
    "bridgeType": "LAVA", "moveType": "RollTop", "slideType": "SlideBalance",
    "animals": {"Pig": 2, "Doll": 1},
    "root": {
      "name": "TwoLanes", "layer": "SnowGround",
      "box": {"center": [0, -0.5, 0], "size": [10, 1, 20]},
      "walkable": {"size": [10, 20]},
      "children": [
        {"name": "Walls", "children": [
          {"name": "Left", "position": [-5, 1, 0], "box": {"size": [1, 2, 20]}},
          {"name": "Back", "position": [0, 1, -10], "active": false}
        ]},
        {"name": "Decor", "children": [{"name": "A"}, {"name": "B", "active": false}]},
        {"name": "Banner"}, {"name": "Video"},
        {"name": "Lanes", "children": [
          {"name": "Lane{i}", "position": [-2, 0, 0], "scale": [1, 1, 20], "mesh": "strip", "color": [1, 0, 0, 1],
           "repeat": {"count": 2, "step": [4, 0, 0]},
           "children": [
             {"name": "FirstTargetPos", "position": [0, 0, -0.4]},
             {"name": "Trigger", "position": [0, 1, -0.3], "scale": [1, 1, 0.05],
              "box": {"size": [3, 2, 1], "trigger": true}},
             {"name": "PlayerTarget", "position": [0, 0, 0.4]},
             {"name": "Marker{i}"}
           ]}
        ]},
        {"name": "Coin", "kind": "coin", "data": {"value": 5}, "position": [1, 0.5, 2]},
        {"name": "Curve", "spline": {"knots": [[0, 0, 0], [0, 0, 10]]}},
        {"name": "Rider", "splineAnimate": {"container": "Curve", "duration": 2, "easing": "EaseOut",
                                            "alignment": "World"}}
      ]
    },
    "walls": ["Walls/Left"], "back": "Walls/Back", "decorations": ["Decor/*"],
    "banners": ["Banner"], "videos": ["Video"],
    "lanes": {"kind": "meltingBridge", "paths": ["Lanes/*"]}
  })");
}

// Each test gets its own engine and an empty error list. Read turns json into a BlockDesc, or
// nothing when the block is refused, while the messages gather in `errors_` for Reported to
// search. Tests that need a real object then pass the description through MakeTemplate and
// Instantiate.
class BlockBuilderTest : public ::testing::Test {
 protected:
  engine::Engine engine_;
  std::vector<std::string> errors_;

  // Errors are expected: the tests read them from `errors_`.
  std::optional<BlockDesc> Read(const json& j) {
    // Registered on each read, the good block included, so a clean read is not shown by this line;
    // a test that needs one checks that `errors_` is empty.
    ExpectLogError("blocks/test.json");
    return ReadBlockDesc(j, "blocks/test.json", &errors_);
  }
  bool Reported(const std::string& text) const {
    // A match anywhere in a message is enough, so a case may quote only the place, only the
    // problem, or the file name.
    for (const auto& e : errors_)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }
};

// Follows one good block from json to a live copy and checks what each section of the data became:
// block settings, ground, wall and decoration roles, stamped lanes and the spline animator.
TEST_F(BlockBuilderTest, ACopyHasItsPartsRolesAndLanes) {
  auto desc = Read(LaneBlock());
  ASSERT_TRUE(desc);
  // The streamed text is evaluated only when the check fails, and then the list has at least one
  // entry, so front() is not called on an empty vector.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  auto holder = GameObject::Create("Map");
  auto block = engine::Instantiate(MakeTemplate(*desc).prefab, &holder->transform());
  ASSERT_TRUE(block);
  EXPECT_EQ(block->transform().parent(), &holder->transform());
  EXPECT_EQ(block->layer(), engine::Layers::SnowGround);

  auto map = block->GetComponent<MapTransition>();
  ASSERT_TRUE(map);
  EXPECT_EQ(map->ID, 8);
  EXPECT_FLOAT_EQ(map->width, 20.f);
  EXPECT_FLOAT_EQ(map->height, 1.f);
  EXPECT_EQ(map->bridgeType(), BridgeType::LAVA);
  EXPECT_EQ(map->moveType(), MoveType::RollTop);
  EXPECT_EQ(map->slidetype(), MoveType::SlideBalance);
  EXPECT_EQ(map->animalOnMap, (AnimalBunch{.Pig = 2, .Doll = 1}));

  // Ground and walkable surface on the block's own object.
  auto ground = block->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->size, glm::vec3(10, 1, 20));
  EXPECT_FALSE(ground->isTrigger);
  engine::NavMeshHit hit;
  // The probe point lies inside a 10 by 20 area centred on the block (x up to 5, z up to 10) and
  // 0.5 above its origin, within the search distance of 1.
  EXPECT_TRUE(engine::NavMesh::SamplePosition({3, 0.5f, 8}, hit, 1.f, 1));

  auto look = block->GetComponent<MapBlockController>();
  ASSERT_TRUE(look);
  ASSERT_EQ(look->listWall.size(), 1u);
  EXPECT_EQ(look->listWall[0]->name(), "Left");
  // The back wall is inactive in the data, so this also shows that role paths resolve to inactive
  // parts. The next line checks that taking the role did not switch it on.
  ASSERT_TRUE(look->back);
  EXPECT_FALSE(look->back->activeSelf());
  ASSERT_EQ(look->listMapObject.size(), 2u);
  EXPECT_EQ(look->listMapObject[1]->name(), "B");
  // One of the pair shows and the other is hidden. Which one is left open, so the test must not
  // assume the banner.
  EXPECT_NE(look->listBanner[0]->activeSelf(), look->listVideo[0]->activeSelf());

  // Two stamped lanes with their parts.
  ASSERT_EQ(map->listBridge.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const Lane& lane = *map->listBridge[static_cast<size_t>(i)];
    EXPECT_EQ(lane.gameObject().name(), "Lane" + std::to_string(i));
    EXPECT_EQ(lane.kind, "meltingBridge");
    // The marker is a child of the repeated part, so the stamp's index has to reach names further
    // down, not just the lane's own: Lane1 holds Marker1.
    EXPECT_TRUE(lane.transform().Find("Marker" + std::to_string(i)));
    ASSERT_TRUE(lane.trigger);
    auto volume = lane.trigger->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->isTrigger);
    // The data places the lane at x -2 and steps by 4, so the copies stand at -2 and 2.
    const float x = -2.f + 4.f * static_cast<float>(i);
    EXPECT_NEAR(lane.EntryPosition().x, x, 1e-5f);
    EXPECT_NEAR(lane.EntryPosition().z, -8.f, 1e-4f);  // lane-local -0.4 of a 20-long lane
    EXPECT_NEAR(lane.TargetPosition().z, 8.f, 1e-4f);
    EXPECT_EQ(lane.GetComponent<MeshPart>()->color, glm::vec4(1, 0, 0, 1));
  }

  // The animator found its container by path and took its settings.
  auto rider = block->transform().Find("Rider")->GetComponent<engine::SplineAnimate>();
  ASSERT_TRUE(rider);
  EXPECT_TRUE(rider->Container == block->transform().Find("Curve")->GetComponent<engine::SplineContainerComponent>());
  EXPECT_FLOAT_EQ(rider->Duration, 2.f);
  EXPECT_EQ(rider->Easing, engine::SplineEasing::EaseOut);
  EXPECT_EQ(rider->Alignment, engine::SplineAlignment::World);
  // The data says nothing about playing on awake, so this is the value a part gets when the field
  // is absent.
  EXPECT_FALSE(rider->PlayOnAwake);
  EXPECT_EQ(rider->Container->Spline().Count(), 2u);
}

// A registered kind gets to change what a part becomes: the coin handler is handed the finished
// part with its "data" object, and the lane factory returns the Lane that the block then lists.
TEST_F(BlockBuilderTest, RegisteredKindsDressTheirParts) {
  struct MeltingLane : Lane {
    int value = 0;
  };
  int coins = 0;
  RegisterPartKind("coin", [&](GameObject& part, const json& data) {
    ++coins;
    EXPECT_EQ(part.name(), "Coin");
    EXPECT_EQ(data.value("value", 0), 5);
  });
  // Coin comes after Lanes in the root's children, so finding it from inside the factory shows
  // that lanes are made in a later pass than the parts, not as each part is reached.
  RegisterLaneKind("meltingBridge", [](GameObject& lane, const json&) -> Ref<Lane> {
    // The whole block exists by now.
    EXPECT_TRUE(lane.transform().root().Find("Coin"));
    auto made = lane.AddComponent<MeltingLane>();
    made->value = 3;
    return made;
  });
  auto desc = Read(LaneBlock());
  ASSERT_TRUE(desc);
  auto block = engine::Instantiate(MakeTemplate(*desc).prefab);
  // Counted over MakeTemplate and Instantiate together, so the handler must run once for the
  // single coin part, not once in each step.
  EXPECT_EQ(coins, 1);
  auto map = block->GetComponent<MapTransition>();
  ASSERT_EQ(map->listBridge.size(), 2u);
  for (auto& lane : map->listBridge) {
    // The cast yields something only if the block lists the very object the factory added; a plain
    // Lane in its place would fail here.
    auto melting = lane.As<MeltingLane>();
    ASSERT_TRUE(melting);
    EXPECT_EQ(melting->value, 3);
  }
}

// In a merge patch null removes a key, objects merge and arrays are replaced whole. So {"animals":
// {"Dragon": 1}} adds to the two good creatures, while {"videos": []} empties the list and leaves
// the banner without its partner.
TEST_F(BlockBuilderTest, BadFilesAreReportedWithTheirPlace) {
  struct Case {
    std::string patch;  // a JSON merge patch on the good block
    // False where the id, the width, the root or the root's name is unusable, since no block can
    // be made without them. The other rows lose only the faulty field and the block is still read.
    bool blockKept;
    std::string error;
  } cases[] = {
      {R"({"id": null})", false, "the block has no \"id\""},
      {R"({"id": "eight"})", false, "id: expected a whole number"},
      {R"({"width": "wide"})", false, "width: expected a number"},
      {R"({"width": -3})", false, "a block cannot be shorter than nothing"},
      {R"({"root": null})", false, "the block has no \"root\" part"},
      {R"({"colour": "red"})", true, "unknown field \"colour\""},
      {R"({"bridgeType": "ACID"})", true, "unknown lane kind \"ACID\""},
      {R"({"moveType": "Fly"})", true, "unknown posture \"Fly\""},
      {R"({"animals": {"Dragon": 1}})", true, "unknown creature \"Dragon\""},
      {R"({"animals": {"Pig": -1}})", true, "animals/Pig: expected a count of 0 or more"},
      {R"({"back": "Walls/Front"})", true, "back: no part at \"Walls/Front\""},
      {R"({"videos": []})", true, "every banner needs a video"},
      {R"({"root": {"layer": "Lava"}})", true, "no layer is named \"Lava\""},
      {R"({"root": {"box": {"size": [1, 2]}}})", true, "root(TwoLanes)/box/size: expected 3 numbers"},
      {R"({"root": {"walkable": {"size": [0, 3]}}})", true, "a walkable area needs a positive size"},
      {R"({"root": {"name": "a/b"}})", false, "a part needs a name without '/'"},
  };
  for (const auto& c : cases) {
    // Read appends to the list, so without clearing it a message from an earlier case could
    // satisfy this one.
    errors_.clear();
    // A fresh document for each row keeps one patch from leaking into the next.
    json j = LaneBlock();
    j.merge_patch(json::parse(c.patch));
    const auto desc = Read(j);
    EXPECT_EQ(desc.has_value(), c.blockKept) << c.patch;
    EXPECT_TRUE(Reported(c.error)) << c.patch << " gave " << (errors_.empty() ? "nothing" : errors_.front());
    EXPECT_TRUE(Reported("blocks/test.json")) << c.patch;
  }
}

// Two parts are added after Rider: Bad with a faulty field, which costs it only that field, and
// Many with a faulty repeat, which costs the whole part. Their neighbours must be built as before.
TEST_F(BlockBuilderTest, BrokenFieldsAreIgnoredAndBrokenRepeatsLeftOut) {
  json j = LaneBlock();
  j["root"]["children"].push_back(json::parse(R"({"name": "Bad", "position": [0, "up", 0]})"));
  j["root"]["children"].push_back(json::parse(R"({"name": "Many", "repeat": {"count": 0}})"));
  auto desc = Read(j);
  ASSERT_TRUE(desc);
  // The place is spelled as a path with indices from 0 and the part's name in brackets, down to
  // the single faulty component: position[1] is the "up" between the two zeros.
  EXPECT_TRUE(Reported("root(TwoLanes)/children[8](Bad)/position[1]: expected a number"));
  EXPECT_TRUE(Reported("(Many)/repeat: expected {count: 1 to 1000"));
  auto block = engine::Instantiate(MakeTemplate(*desc).prefab);
  ASSERT_TRUE(block->transform().Find("Bad"));
  EXPECT_EQ(block->transform().Find("Bad")->localPosition(), glm::vec3(0.f));
  // A count of 0 is below the allowed 1, and the part is dropped altogether instead of being built
  // once without its repeat.
  EXPECT_FALSE(block->transform().Find("Many"));
  EXPECT_TRUE(block->transform().Find("Coin"));
}

}  // namespace
