/*
 * Exercises the collision world from three sides: contact events between steps, ray and overlap
 * queries, and shapes scaled into world space. A fixture owns the world and gathers its warnings,
 * so tests can count reports as well as results. Each StepContacts call sets the pairs touching
 * now against what earlier steps saw and yields Enter, Stay or Exit, so the number and order of
 * step calls matter in these tests. The last test moves random colliders about and holds the
 * world's answers against a plain search over every pair.
 */
#include "platform/engine/physics/collision_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine::physics {
namespace {

// A body of -1 means no body, which makes the collider static. The local centre stays zero so that
// the pose alone places the shape.
ColliderDesc BoxAt(const glm::vec3& position, const glm::vec3& halfExtents, bool trigger = false,
                   std::int64_t body = -1) {
  ColliderDesc d;
  d.shape = BoxShape{glm::vec3(0.f), halfExtents};
  d.pose.position = position;
  d.isTrigger = trigger;
  d.bodyId = body;
  return d;
}

ColliderDesc SphereAt(const glm::vec3& position, float radius, bool trigger = false, std::int64_t body = -1) {
  ColliderDesc d;
  d.shape = SphereShape{glm::vec3(0.f), radius};
  d.pose.position = position;
  d.isTrigger = trigger;
  d.bodyId = body;
  return d;
}

class CollisionWorldTest : public ::testing::Test {
 protected:
  CollisionWorldTest() {
    world.SetWarningSink([this](const std::string& m) { warnings.push_back(m); });
  }

  // Kinds seen for one pair in one step.
  std::vector<ContactKind> Step(ColliderId a, ColliderId b) {
    std::vector<ContactKind> kinds;
    // Every call advances the whole world by one step and drops the events of other pairs, so two
    // calls in a row are two steps. Events carry the lower id in a, which is why the arguments are
    // sorted and may come in either order.
    for (const auto& e : world.StepContacts())
      if (e.a == std::min(a, b) && e.b == std::max(a, b)) kinds.push_back(e.kind);
    return kinds;
  }
  void Move(ColliderId id, const glm::vec3& p) {
    Pose pose = world.Desc(id)->pose;
    pose.position = p;
    world.SetPose(id, pose);
  }

  CollisionWorld world;
  std::vector<std::string> warnings;
};

using Kinds = std::vector<ContactKind>;
const Kinds kNone{};
const Kinds kEnter{ContactKind::Enter};
const Kinds kStay{ContactKind::Stay};
const Kinds kExit{ContactKind::Exit};

TEST_F(CollisionWorldTest, BodyWalkingThroughTriggerEntersStaysAndExits) {
  const ColliderId gate = world.Add(BoxAt({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true));
  const ColliderId ball = world.Add(SphereAt({0.f, 0.f, -3.f}, 0.5f, false, 1));
  // The gate reaches 1 from the origin and the ball has radius 0.5, so they touch while |z| is
  // below 1.5: -1.4 enters, 1.4 stays and 1.6 exits.
  const std::vector<std::pair<float, Kinds>> steps = {
      {-3.f, kNone}, {-1.4f, kEnter}, {0.f, kStay}, {1.4f, kStay}, {1.6f, kExit}, {3.f, kNone}};
  for (const auto& [z, expected] : steps) {
    Move(ball, {0.f, 0.f, z});
    EXPECT_EQ(Step(gate, ball), expected) << "z " << z;
  }
}

TEST_F(CollisionWorldTest, TeleportInsideEntersAndTeleportOutExits) {
  const ColliderId gate = world.Add(BoxAt({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true));
  const ColliderId ball = world.Add(SphereAt({0.f, 0.f, 50.f}, 0.5f, false, 1));
  EXPECT_EQ(Step(gate, ball), kNone);
  Move(ball, {0.f, 0.f, 0.f});
  EXPECT_EQ(Step(gate, ball), kEnter);
  EXPECT_EQ(Step(gate, ball), kStay);
  Move(ball, {0.f, 0.f, -50.f});
  EXPECT_EQ(Step(gate, ball), kExit);
  EXPECT_EQ(Step(gate, ball), kNone);
}

TEST_F(CollisionWorldTest, ColliderAddedInsideEntersOnFirstStep) {
  const ColliderId gate = world.Add(BoxAt({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true));
  const ColliderId ball = world.Add(SphereAt({0.f, 0.f, 0.f}, 0.5f, false, 1));
  EXPECT_EQ(Step(gate, ball), kEnter);
}

// Leaving by disable, deactivation or removal forgets the pair without an exit.
TEST_F(CollisionWorldTest, LeavingWithoutExitThenFreshEnter) {
  enum class Way { Disable, Deactivate, Remove };
  for (Way way : {Way::Disable, Way::Deactivate, Way::Remove}) {
    SCOPED_TRACE(static_cast<int>(way));
    const ColliderId gate = world.Add(BoxAt({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true));
    const ColliderId ball = world.Add(SphereAt({0.f, 0.f, 0.f}, 0.5f, false, 1));
    EXPECT_EQ(Step(gate, ball), kEnter);
    if (way == Way::Disable) world.SetEnabled(ball, false);
    if (way == Way::Deactivate) world.SetActive(ball, false);
    if (way == Way::Remove) world.Remove(ball);
    EXPECT_EQ(Step(gate, ball), kNone);
    EXPECT_EQ(Step(gate, ball), kNone);
    if (way == Way::Disable) world.SetEnabled(ball, true);
    if (way == Way::Deactivate) world.SetActive(ball, true);
    // A removed ball has no way back, so its pair stays silent; after the other two ways the pair
    // counts as meeting for the first time again.
    EXPECT_EQ(Step(gate, ball), way == Way::Remove ? kNone : kEnter);
    world.Remove(gate);
    if (way != Way::Remove) world.Remove(ball);
  }
}

TEST_F(CollisionWorldTest, OffAndOnBetweenStepsStartsThePairAgain) {
  const ColliderId gate = world.Add(BoxAt({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true));
  const ColliderId ball = world.Add(SphereAt({0.f, 0.f, 0.f}, 0.5f, false, 1));
  EXPECT_EQ(Step(gate, ball), kEnter);
  world.SetEnabled(ball, false);
  Move(ball, {0.f, 0.2f, 0.f});
  world.SetEnabled(ball, true);
  // Switching off forgets the pair at that moment rather than at the next step, so the pair enters
  // again though no step ran while the ball was off.
  EXPECT_EQ(Step(gate, ball), kEnter);
  EXPECT_EQ(Step(gate, ball), kStay);
  // Disabled then moved out and back on: no exit either.
  world.SetEnabled(gate, false);
  Move(ball, {0.f, 0.f, 9.f});
  world.SetEnabled(gate, true);
  EXPECT_EQ(Step(gate, ball), kNone);
}

TEST_F(CollisionWorldTest, WhichPairsTouch) {
  struct Case {
    const char* name;
    bool triggerA;
    std::int64_t bodyA;
    bool triggerB;
    std::int64_t bodyB;
    bool touch;
  };
  // A pair counts when at least one side is a trigger, at least one has a body, and the two do not
  // share a body. Each refusal below breaks one of these: no body at all, no trigger, or the same
  // body 4.
  const Case cases[] = {
      {"static trigger and body", true, -1, false, 3, true},
      {"static solid and body trigger", false, -1, true, 3, true},
      {"two static triggers", true, -1, true, -1, false},
      {"two solids of different bodies", false, 1, false, 2, false},
      {"trigger and solid of one body", true, 4, false, 4, false},
      {"triggers of different bodies", true, 1, true, 2, true},
  };
  for (const auto& c : cases) {
    CollisionWorld w;
    const ColliderId a = w.Add(BoxAt({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, c.triggerA, c.bodyA));
    // The sphere overlaps the box in each case, so the outcome rests on flags and bodies alone.
    const ColliderId b = w.Add(SphereAt({0.5f, 0.f, 0.f}, 0.5f, c.triggerB, c.bodyB));
    const auto events = w.StepContacts();
    ASSERT_EQ(events.size(), c.touch ? 1u : 0u) << c.name;
    if (c.touch) {
      EXPECT_EQ(events[0].a, a);
      EXPECT_EQ(events[0].b, b);
    }
  }
}

TEST_F(CollisionWorldTest, LayerPairsCanBeKeptApart) {
  ColliderDesc gate = BoxAt({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true);
  gate.layer = 3;
  ColliderDesc ball = SphereAt({0.f, 0.f, 0.f}, 0.5f, false, 1);
  ball.layer = 5;
  world.Add(gate);
  world.Add(ball);
  // Set as (5, 3) but read back as (3, 5): the order of the layers does not matter.
  world.SetLayersInteract(5, 3, false);
  EXPECT_FALSE(world.LayersInteract(3, 5));
  EXPECT_TRUE(world.StepContacts().empty());
  world.SetLayersInteract(3, 5, true);
  EXPECT_EQ(world.StepContacts().size(), 1u);
}

TEST_F(CollisionWorldTest, EventsFollowPairCreationOrderWhateverTheKind) {
  // Created in an order unrelated to their places, so space order and id order differ.
  const ColliderId far = world.Add(BoxAt({40.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true));
  const ColliderId ball = world.Add(SphereAt({0.f, 0.f, 0.f}, 0.5f, false, 1));
  const ColliderId near = world.Add(BoxAt({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true));
  const ColliderId racer = world.Add(SphereAt({40.f, 0.f, 0.f}, 0.5f, false, 2));
  const ColliderId mid = world.Add(BoxAt({0.f, 0.f, 0.3f}, {1.f, 1.f, 1.f}, true));
  // Events sort by the lower id and then the higher: (far, racer) comes before (ball, near)
  // because far was added first, and near precedes mid.
  auto events = world.StepContacts();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(std::make_pair(events[0].a, events[0].b), std::make_pair(far, racer));
  EXPECT_EQ(std::make_pair(events[1].a, events[1].b), std::make_pair(ball, near));
  EXPECT_EQ(std::make_pair(events[2].a, events[2].b), std::make_pair(ball, mid));
  // One pair leaves while the others stay: the exit keeps its pair's place.
  Move(ball, {0.f, 0.f, 1.7f});
  // The ball now reaches back to z 1.2, clear of near's face at 1.0 but still inside mid, which
  // ends at 1.3.
  events = world.StepContacts();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, ContactKind::Stay);
  EXPECT_EQ(events[0].a, far);
  EXPECT_EQ(events[1].kind, ContactKind::Exit);
  EXPECT_EQ(events[1].b, near);
  EXPECT_EQ(events[2].kind, ContactKind::Stay);
  EXPECT_EQ(events[2].b, mid);
}

TEST_F(CollisionWorldTest, IdsRiseAndAreNeverReused) {
  const ColliderId a = world.Add(SphereAt({}, 1.f));
  const ColliderId b = world.Add(SphereAt({}, 1.f));
  world.Remove(a);
  // The new id must rank above b though a is gone, since event order and ties between hits rely on
  // ids rising with creation.
  const ColliderId c = world.Add(SphereAt({}, 1.f));
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(a, kNoCollider);
  EXPECT_FALSE(world.Contains(a));
  EXPECT_EQ(world.Count(), 2u);
}

TEST_F(CollisionWorldTest, BadInputIsReportedAndSurvived) {
  EXPECT_FALSE(world.Update(99, SphereAt({}, 1.f)));
  EXPECT_FALSE(world.Remove(99));
  EXPECT_FALSE(world.SetEnabled(99, true));
  EXPECT_EQ(warnings.size(), 3u);

  ColliderDesc outOfRange = SphereAt({}, 1.f);
  outOfRange.layer = 40;
  // A layer out of range does not refuse the collider: it is stored on layer 0 with one warning.
  const ColliderId id = world.Add(outOfRange);
  EXPECT_EQ(world.Desc(id)->layer, 0);
  EXPECT_EQ(warnings.size(), 4u);
  world.Update(id, outOfRange);  // the same fault again is not repeated
  EXPECT_EQ(warnings.size(), 4u);

  ColliderDesc broken = SphereAt({0.f, 0.f, 0.f}, 1.f, true);
  // A collider with a NaN position still gets an id, but it is not live, so the sphere added next
  // around the origin makes no contact with it.
  broken.pose.position.x = std::numeric_limits<float>::quiet_NaN();
  const ColliderId nan = world.Add(broken);
  world.Add(SphereAt({0.f, 0.f, 0.f}, 0.5f, false, 1));
  EXPECT_EQ(warnings.size(), 5u);
  EXPECT_FALSE(world.IsLive(nan));
  EXPECT_TRUE(world.StepContacts().empty());
  // A direction of zero length gives no hit and one warning; the negative radius below gives an
  // empty list and one more.
  EXPECT_FALSE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}).has_value());
  EXPECT_EQ(warnings.size(), 6u);
  EXPECT_TRUE(world.OverlapSphere({0.f, 0.f, 0.f}, -1.f).empty());
  EXPECT_EQ(warnings.size(), 7u);
}

TEST(ToWorldShape, ScaleAndPose) {
  Pose pose;
  pose.position = {1.f, 2.f, 3.f};
  pose.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
  // The negative z scale checks that sizes use absolute values: the half extents become 0.5 * (2,
  // 3, 4).
  pose.scale = {2.f, 3.f, -4.f};

  const Box box = std::get<Box>(ToWorldShape(BoxShape{{1.f, 0.f, 0.f}, {0.5f, 0.5f, 0.5f}}, pose));
  EXPECT_NEAR(glm::length(box.halfExtents - glm::vec3(1.f, 1.5f, 2.f)), 0.f, 1e-6f);
  // Local (1,0,0) scaled by 2 and turned by 90 degrees of yaw lands on -z.
  EXPECT_NEAR(glm::length(box.center - glm::vec3(1.f, 2.f, 1.f)), 0.f, 1e-5f);

  const Sphere sphere = std::get<Sphere>(ToWorldShape(SphereShape{{0.f, 0.f, 0.f}, 0.5f}, pose));
  // A sphere stays round under uneven scale, so the largest absolute factor, 4, sets the radius:
  // 0.5 * 4 = 2.
  EXPECT_NEAR(sphere.radius, 2.f, 1e-6f);

  // Along x: height 6 * |sx| = 12, radius 0.25 * max(|sy|, |sz|) = 1.
  const Capsule alongX = std::get<Capsule>(ToWorldShape(CapsuleShape{{}, 0.25f, 6.f, 0}, pose));
  EXPECT_NEAR(alongX.radius, 1.f, 1e-6f);
  // Height includes both round ends, so the segment is the height less two radii.
  EXPECT_NEAR(glm::length(alongX.b - alongX.a), 12.f - 2.f, 1e-4f);
  EXPECT_NEAR(std::abs(alongX.b.z - alongX.a.z), 10.f, 1e-4f);  // the yaw turns x onto z

  // Along y: height 2 * 3 = 6, radius 0.5 * 4 = 2, half segment 1.
  const Capsule alongY = std::get<Capsule>(ToWorldShape(CapsuleShape{{}, 0.5f, 2.f, 1}, pose));
  EXPECT_NEAR(alongY.radius, 2.f, 1e-6f);
  EXPECT_NEAR(alongY.b.y - alongY.a.y, 2.f, 1e-5f);
}

TEST_F(CollisionWorldTest, ScaledCollidersTouchWhereTheirScaledShapesDo) {
  ColliderDesc plank = BoxAt({0.f, 0.f, 0.f}, {0.5f, 0.5f, 0.5f}, true);
  plank.pose.scale = {8.f, 1.f, 1.f};
  const ColliderId gate = world.Add(plank);
  // Scaled by 8, the plank reaches x 4, and the ball at 4.3 with radius 0.4 reaches back to 3.9.
  const ColliderId ball = world.Add(SphereAt({4.3f, 0.f, 0.f}, 0.4f, false, 1));
  EXPECT_EQ(Step(gate, ball), kEnter);
  ColliderDesc grown = *world.Desc(ball);
  grown.pose.position = {0.f, 2.f, 0.f};
  grown.pose.scale = {1.f, 0.1f, 4.f};  // radius 1.6 reaches down to 0.4
  // Update replaces position and scale without ending the pair, so an overlap before and after
  // reads as Stay, not Enter.
  world.Update(ball, grown);
  EXPECT_EQ(Step(gate, ball), kStay);
}

class WorldQueryTest : public CollisionWorldTest {
 protected:
  // Lays the scene out along +z at height 1: the trigger's front face at z 4.5, the wall's at 9.5
  // and the far sphere's at 299, over ground with its top at 0. The wall is added before the
  // trigger, so id order differs from distance order and a test can tell the two apart.
  void SetUp() override {
    ground = world.Add(BoxAt({0.f, -0.5f, 0.f}, {5000.f, 0.5f, 5000.f}));  // far too big for the grid
    wall = world.Add(BoxAt({0.f, 1.f, 10.f}, {2.f, 2.f, 0.5f}));
    ColliderDesc zone = BoxAt({0.f, 1.f, 5.f}, {2.f, 2.f, 0.5f}, true);
    zone.layer = 4;
    trigger = world.Add(zone);
    far = world.Add(SphereAt({0.f, 1.f, 300.f}, 1.f));
  }
  ColliderId ground = 0, wall = 0, trigger = 0, far = 0;
};

TEST_F(WorldQueryTest, RaycastFindsTheNearestAllowedHit) {
  struct Case {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    LayerMask mask;
    bool triggers;
    ColliderId expect;
    float distance;
  };
  // Distances run from the origin to the first face: far is 300 - 1 - 11 = 288 from z 11. A ray
  // from z 5 starts inside the trigger and so reports the wall, 9.5 - 5 = 4.5 away. A direction of
  // length 7 gives the same distance as a unit one, since distance is in world units.
  const Case cases[] = {
      {"trigger first", {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, kAllLayers, true, trigger, 4.5f},
      {"triggers skipped", {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, kAllLayers, false, wall, 9.5f},
      {"layer masked out", {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, ~(1u << 4), true, wall, 9.5f},
      {"unscaled direction", {0.f, 1.f, 0.f}, {0.f, 0.f, 7.f}, 100.f, kAllLayers, true, trigger, 4.5f},
      {"out of reach", {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, 4.f, kAllLayers, true, kNoCollider, 0.f},
      {"starting inside skips it", {0.f, 1.f, 5.f}, {0.f, 0.f, 1.f}, 100.f, kAllLayers, true, wall, 4.5f},
      {"far across many cells", {0.f, 1.f, 11.f}, {0.f, 0.f, 1.f}, 1000.f, kAllLayers, true, far, 288.f},
      {"unbounded reach", {0.f, 1.f, 11.f}, {0.f, 0.f, 1.f}, std::numeric_limits<float>::infinity(), kAllLayers, true, far, 288.f},
      {"down onto the oversized ground", {1234.f, 10.f, -987.f}, {0.f, -1.f, 0.f}, 100.f, kAllLayers, true, ground, 10.f},
      {"into nothing", {0.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, 100.f, kAllLayers, true, kNoCollider, 0.f},
  };
  for (const auto& c : cases) {
    const auto hit = world.Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(hit.has_value(), c.expect != kNoCollider) << c.name;
    if (!hit) continue;
    EXPECT_EQ(hit->collider, c.expect) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.name;
  }
}

TEST_F(WorldQueryTest, DisabledCollidersAreNotHit) {
  world.SetEnabled(trigger, false);
  world.SetActive(wall, false);
  const auto hit = world.Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, 1.f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, far);
}

TEST_F(WorldQueryTest, RaycastAllListsHitsNearestFirst) {
  // The ray runs level, 1 above the ground, so the ground is not in the list.
  const auto hits = world.RaycastAll({0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, 1000.f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, trigger);
  EXPECT_EQ(hits[1].collider, wall);
  EXPECT_EQ(hits[2].collider, far);
}

TEST_F(WorldQueryTest, OverlapSphereHonoursMaskAndTriggers) {
  // The wall is 2.5 from the centre and the trigger 1.5, both inside 2.6, while the ground is 3
  // away. The list is in id order, so the wall comes first though it is farther.
  EXPECT_EQ(world.OverlapSphere({0.f, 3.f, 7.f}, 2.6f), (std::vector<ColliderId>{wall, trigger}));
  EXPECT_EQ(world.OverlapSphere({0.f, 3.f, 7.f}, 2.6f, kAllLayers, false), (std::vector<ColliderId>{wall}));
  EXPECT_EQ(world.OverlapSphere({0.f, 3.f, 7.f}, 2.6f, 1u << 4), (std::vector<ColliderId>{trigger}));
  EXPECT_EQ(world.OverlapSphere({0.f, 0.1f, 7.f}, 0.2f), (std::vector<ColliderId>{ground}));
}

TEST_F(CollisionWorldTest, EqualDistancesGoToTheLowerId) {
  const ColliderId first = world.Add(BoxAt({0.f, 0.f, 5.f}, {1.f, 1.f, 1.f}));
  world.Add(BoxAt({0.f, 0.f, 5.f}, {1.f, 1.f, 1.f}));
  const auto hit = world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, first);
}

// The grid must find exactly what testing every pair finds, however things move.
TEST(CollisionWorldBroadPhase, MatchesTestingEveryPair) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-30.f, 30.f);
  std::uniform_real_distribution<float> size(0.2f, 6.f);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  CollisionWorld world(3.f);
  std::vector<ColliderId> ids;
  // The index picks shape, trigger and body by remainders, so the mix meets each pair rule. Index
  // 20, for example, is a capsule (20 % 3 = 2), a trigger (20 % 4 = 0) and on body 6 (20 % 5 = 0,
  // 20 % 7 = 6).
  auto randomDesc = [&](int i) {
    ColliderDesc d;
    const int kind = i % 3;
    if (kind == 0) d.shape = BoxShape{{}, {size(rng), size(rng) * 0.3f, size(rng)}};
    if (kind == 1) d.shape = SphereShape{{}, size(rng) * 0.3f};
    if (kind == 2) d.shape = CapsuleShape{{}, size(rng) * 0.2f, size(rng), i % 2};
    d.pose.position = {pos(rng), pos(rng) * 0.2f, pos(rng)};
    // A w of 1 keeps the quaternion's length at 1 or more, so normalize never divides by zero.
    d.pose.rotation = glm::normalize(glm::quat(1.f, unit(rng), unit(rng), unit(rng)));
    d.isTrigger = i % 4 == 0;
    d.bodyId = i % 5 < 2 ? i % 7 : -1;
    return d;
  };
  for (int i = 0; i < 150; ++i) ids.push_back(world.Add(randomDesc(i)));

  auto brute = [&] {
    // Repeats the world's pair rules one by one and then tests the exact shapes. The ids list
    // stays in rising order, since erasing keeps the order and new ids are higher, so {ids[i],
    // ids[j]} matches the a, b order of events.
    std::set<std::pair<ColliderId, ColliderId>> pairs;
    for (std::size_t i = 0; i < ids.size(); ++i)
      for (std::size_t j = i + 1; j < ids.size(); ++j) {
        const ColliderDesc& a = *world.Desc(ids[i]);
        const ColliderDesc& b = *world.Desc(ids[j]);
        if (!a.isTrigger && !b.isTrigger) continue;
        if (a.bodyId < 0 && b.bodyId < 0) continue;
        if (a.bodyId >= 0 && a.bodyId == b.bodyId) continue;
        if (Overlap(*world.WorldShape(ids[i]), *world.WorldShape(ids[j]))) pairs.insert({ids[i], ids[j]});
      }
    return pairs;
  };
  std::size_t touching = 0;
  for (int round = 0; round < 6; ++round) {
    std::set<std::pair<ColliderId, ColliderId>> seen;
    // Enter and Stay together are the pairs touching now; Exit names pairs that have parted.
    for (const auto& e : world.StepContacts())
      if (e.kind != ContactKind::Exit) seen.insert({e.a, e.b});
    const auto expected = brute();
    EXPECT_EQ(seen, expected) << "round " << round;
    touching += expected.size();

    for (int k = 0; k < 20; ++k) {
      const glm::vec3 o{pos(rng), pos(rng) * 0.2f, pos(rng)};
      const glm::vec3 d = glm::normalize(glm::vec3{unit(rng), unit(rng) * 0.3f, unit(rng)});
      // A plain nearest-hit search over each collider; the strict < keeps the earlier, lower id on
      // a tie.
      std::optional<RayHit> best;
      for (ColliderId id : ids)
        if (auto h = Raycast(*world.WorldShape(id), o, d, 80.f))
          if (!best || h->distance < best->distance) best = RayHit{h->point, h->normal, h->distance, id};
      const auto hit = world.Raycast(o, d, 80.f);
      ASSERT_EQ(hit.has_value(), best.has_value())
          << "ray " << o.x << "," << o.y << "," << o.z << " dir " << d.x << "," << d.y << "," << d.z << " best "
          << (best ? best->distance : -1.f);
      if (hit) {
        EXPECT_NEAR(hit->distance, best->distance, 1e-3f);
      }
    }
    // Move a third of them, some far away, and drop and add a few.
    for (std::size_t i = round % 3; i < ids.size(); i += 3) {
      // Starting at round % 3 moves a different third from one round to the next, and copying the
      // stored descriptor keeps shape, trigger and body.
      ColliderDesc d = *world.Desc(ids[i]);
      d.pose.position += glm::vec3{unit(rng) * 4.f, 0.f, unit(rng) * 4.f};
      if (i % 11 == 0) d.pose.position.x += 200.f;
      world.Update(ids[i], d);
    }
    // The id is read from the list before it is erased there. With rounds 0 to 5 the index is 35
    // at most, inside the 150 entries, and the collider added afterwards brings the count back to
    // 150.
    world.Remove(ids[round * 7]);
    ids.erase(ids.begin() + round * 7);
    ids.push_back(world.Add(randomDesc(round)));
  }
  EXPECT_GT(touching, 30u);  // enough pairs for the comparison to mean something
}

}  // namespace
}  // namespace engine::physics
