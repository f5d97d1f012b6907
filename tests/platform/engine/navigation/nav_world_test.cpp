/*
 * Checks the world of convex walkable areas: adding and removing them, the joints where their
 * edges meet, path search across the joints, and point sampling. Most tests use two level floors
 * linked by a ramp, and the joints found there decide which areas a path can cross. A path is a
 * list of corners plus the area under each leg, so tests check corners against hand-worked
 * geometry and legs against their area's plane. Ids returned on adding an area are the handles for
 * looking it up, removing it and recognising it in results.
 */
#include "platform/engine/navigation/nav_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::nav::AreaId;
using engine::nav::kNoArea;
using engine::nav::NavArea;
using engine::nav::NavHit;
using engine::nav::NavJoint;
using engine::nav::NavPath;
using engine::nav::NavWorld;

constexpr float kEps = 1e-3f;
const glm::quat kFlat(1.0f, 0.0f, 0.0f, 0.0f);

// Failures are reported at these lines, not at the caller's, so loops over cases need a trace to
// say which case failed.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// A 10x10 floor at y 0, a 4 wide ramp off its left half rising 3 over 10 along +z,
// and a 10x10 floor at y 3 at the top of the ramp.
class TrackFloors : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can look up all three
  // areas without checking them first.
  void SetUp() override {
    bottom_ = world_.AddRectangle({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f}, kFlat);
    ramp_ = AddRamp();
    top_ = world_.AddRectangle({0.0f, 3.0f, 20.0f}, {10.0f, 10.0f}, kFlat);
    ASSERT_NE(bottom_, kNoArea);
    ASSERT_NE(ramp_, kNoArea);
    ASSERT_NE(top_, kNoArea);
  }

  // Puts the ramp in the same place each time, so a test can remove it and add it back, with
  // another area type if needed. The length sqrt(109) is the slope of a 10 run and a 3 rise.
  AreaId AddRamp(int areaType = 0) {
    return world_.AddRectangle({-3.0f, 1.5f, 10.0f}, {4.0f, std::sqrt(109.0f)}, RampTilt(), areaType);
  }
  // About 16.7 degrees; the negative sign raises the end towards +z.
  static glm::quat RampTilt() { return glm::angleAxis(-std::atan2(3.0f, 10.0f), glm::vec3(1, 0, 0)); }

  // The id must belong to an area still in the world, since the lookup is dereferenced directly.
  const std::vector<NavJoint>& JointsOf(AreaId id) const { return world_.FindArea(id)->joints; }

  // Each leg must start and end over its area and on its plane.
  void ExpectLegsInsideAreas(const NavPath& path) const {
    // n corners bound n - 1 legs, and areas[i] lies under the leg from corner i to corner i + 1.
    ASSERT_EQ(path.areas.size() + 1, path.corners.size());
    for (std::size_t i = 0; i + 1 < path.corners.size(); ++i) {
      const NavArea* area = world_.FindArea(path.areas[i]);
      ASSERT_NE(area, nullptr);
      // An inner corner is checked twice, once for the leg that ends there and once for the leg
      // that starts there, so it has to lie on the planes of both areas.
      for (const glm::vec3& p : {path.corners[i], path.corners[i + 1]}) {
        EXPECT_TRUE(area->Covers(p.x, p.z)) << "leg " << i;
        EXPECT_NEAR(p.y, area->HeightAt(p.x, p.z), kEps) << "leg " << i;
      }
    }
  }

  NavWorld world_;
  AreaId bottom_ = kNoArea;
  AreaId ramp_ = kNoArea;
  AreaId top_ = kNoArea;
};

TEST_F(TrackFloors, JointsAreTheSharedPartsOfTouchingEdges) {
  ASSERT_EQ(JointsOf(bottom_).size(), 1u);
  ASSERT_EQ(JointsOf(ramp_).size(), 2u);
  ASSERT_EQ(JointsOf(top_).size(), 1u);

  const NavJoint& low = JointsOf(bottom_)[0];
  EXPECT_EQ(low.other, ramp_);
  // Walking out of the floor towards +z, +x is on the left (y up, right-handed).
  ExpectNear(low.left, {-1.0f, 0.0f, 5.0f});
  ExpectNear(low.right, {-5.0f, 0.0f, 5.0f});

  // Leaving the top floor means walking towards -z, so left is now -x and the ends are the other
  // way round from the lower joint.
  const NavJoint& high = JointsOf(top_)[0];
  EXPECT_EQ(high.other, ramp_);
  ExpectNear(high.left, {-5.0f, 3.0f, 15.0f});
  ExpectNear(high.right, {-1.0f, 3.0f, 15.0f});

  // The ramp sees the same joints from the other side, ends swapped.
  for (const NavJoint& j : JointsOf(ramp_)) {
    const NavJoint& mirror = j.other == bottom_ ? low : high;
    ExpectNear(j.left, mirror.right);
    ExpectNear(j.right, mirror.left);
  }
}

TEST_F(TrackFloors, JointsFollowRemovalAndReAdding) {
  EXPECT_TRUE(world_.RemoveArea(ramp_));
  // A second removal of the same id reports that nothing was there.
  EXPECT_FALSE(world_.RemoveArea(ramp_));
  EXPECT_TRUE(JointsOf(bottom_).empty());
  EXPECT_TRUE(JointsOf(top_).empty());
  NavPath path;
  EXPECT_FALSE(world_.FindPath({0, 0, 0}, {0, 3, 20}, engine::nav::kAllAreas, path));

  const AreaId again = AddRamp();
  ASSERT_NE(again, ramp_);  // ids are not reused
  // Adding an area must also give its neighbours their joints back, now pointing at the new id.
  ASSERT_EQ(JointsOf(bottom_).size(), 1u);
  EXPECT_EQ(JointsOf(bottom_)[0].other, again);
  EXPECT_EQ(JointsOf(again).size(), 2u);
  EXPECT_TRUE(world_.FindPath({0, 0, 0}, {0, 3, 20}, engine::nav::kAllAreas, path));

  world_.Clear();
  EXPECT_EQ(world_.AreaCount(), 0u);
  EXPECT_FALSE(world_.SamplePosition({0, 0, 0}, 1.0f, engine::nav::kAllAreas).hit);
}

TEST_F(TrackFloors, OnlyEdgesMeetingWithinToleranceAreJoined) {
  // A floor 0.2 above the far edge of the top floor, and one leaving a 0.2 gap.
  const AreaId raised = world_.AddRectangle({0.0f, 3.2f, 30.0f}, {10.0f, 10.0f}, kFlat);
  // Spans x 5.2 to 15.2, while the top floor ends at x 5: the heights agree but the gap is too
  // wide.
  const AreaId apart = world_.AddRectangle({10.2f, 3.0f, 20.0f}, {10.0f, 10.0f}, kFlat);
  // Within tolerance: 0.03 lower and 0.03 away.
  const AreaId close = world_.AddRectangle({-10.03f, 2.97f, 20.0f}, {10.0f, 10.0f}, kFlat);
  // Overlapping the bottom floor with one edge on its edge: one floor over another, no joint.
  const AreaId overlap = world_.AddRectangle({2.5f, 0.0f, 0.0f}, {5.0f, 10.0f}, kFlat);
  // Joined edges need their areas on opposite sides. This floor covers x 0 to 5 inside the bottom
  // one, so at the common edge x 5 both lie on the same side.
  EXPECT_TRUE(JointsOf(overlap).empty());
  EXPECT_TRUE(JointsOf(raised).empty());
  EXPECT_TRUE(JointsOf(apart).empty());
  ASSERT_EQ(JointsOf(close).size(), 1u);
  EXPECT_EQ(JointsOf(close)[0].other, top_);
}

TEST_F(TrackFloors, PathAroundTheRampBendsOnlyAtJointEnds) {
  NavPath path;
  // The ramp covers x -5 to -1 and both ends are at x 4.5, so the shortest way touches the ramp's
  // near side, x -1, at the bottom and again at the top.
  ASSERT_TRUE(world_.FindPath({4.5f, 0.0f, -4.5f}, {4.5f, 3.0f, 24.5f}, engine::nav::kAllAreas, path));
  ASSERT_EQ(path.corners.size(), 4u);
  ExpectNear(path.corners[0], {4.5f, 0.0f, -4.5f});
  ExpectNear(path.corners[1], {-1.0f, 0.0f, 5.0f});
  ExpectNear(path.corners[2], {-1.0f, 3.0f, 15.0f});
  ExpectNear(path.corners[3], {4.5f, 3.0f, 24.5f});
  EXPECT_EQ(path.areas, (std::vector<AreaId>{bottom_, ramp_, top_}));
  ExpectLegsInsideAreas(path);
}

TEST_F(TrackFloors, StraightPathGetsACornerOnEachJoint) {
  const glm::vec3 from(-4.5f, 0.0f, -4.5f);
  const glm::vec3 to(-1.5f, 3.0f, 24.5f);
  NavPath path;
  ASSERT_TRUE(world_.FindPath(from, to, engine::nav::kAllAreas, path));
  ASSERT_EQ(path.corners.size(), 4u);
  ExpectNear(path.corners.front(), from);
  ExpectNear(path.corners.back(), to);
  // The line moves 3 in x over 29 in z, crossing z 5 at x -3.52 and z 15 at x -2.48. Both lie
  // within the ramp, so no bend is needed, yet corners are still required because the slope
  // changes there.
  EXPECT_NEAR(path.corners[1].z, 5.0f, kEps);
  EXPECT_NEAR(path.corners[1].y, 0.0f, kEps);
  EXPECT_NEAR(path.corners[2].z, 15.0f, kEps);
  EXPECT_NEAR(path.corners[2].y, 3.0f, kEps);
  // Seen from above the path is one straight line.
  for (const glm::vec3& c : path.corners) {
    const float t = (c.z - from.z) / (to.z - from.z);
    EXPECT_NEAR(c.x, from.x + (to.x - from.x) * t, kEps);
  }
  EXPECT_EQ(path.areas, (std::vector<AreaId>{bottom_, ramp_, top_}));
  ExpectLegsInsideAreas(path);
}

TEST_F(TrackFloors, RepeatedSearchesGiveTheSamePaths) {
  // A search keeps its working lists for the next one: nothing of one may leak into another.
  const glm::vec3 low(4.5f, 0.0f, -4.5f), high(4.5f, 3.0f, 24.5f), near(1.0f, 0.0f, 1.0f);
  NavPath first, again, other;
  ASSERT_TRUE(world_.FindPath(low, high, engine::nav::kAllAreas, first));
  // A search in the opposite direction with a different end, placed between two equal ones to
  // disturb any state they might share.
  ASSERT_TRUE(world_.FindPath(high, near, engine::nav::kAllAreas, other));
  EXPECT_EQ(other.areas, (std::vector<AreaId>{top_, ramp_, bottom_}));
  ASSERT_TRUE(world_.FindPath(low, high, engine::nav::kAllAreas, again));
  EXPECT_EQ(again.corners, first.corners);
  EXPECT_EQ(again.areas, first.areas);
  // A failed search between them, into the same path, and a new area do not change it.
  EXPECT_FALSE(world_.FindPath(low, {50.0f, 0.0f, 50.0f}, engine::nav::kAllAreas, other));
  // The path passed in still held the earlier result, which the failure has to clear.
  EXPECT_TRUE(other.Empty());
  // Joins the far edge of the top floor at z 25. The old route must stay the same while the new
  // area becomes reachable.
  const AreaId beyond = world_.AddRectangle({0.0f, 3.0f, 30.0f}, {10.0f, 10.0f}, kFlat);
  ASSERT_TRUE(world_.FindPath(low, high, engine::nav::kAllAreas, again));
  EXPECT_EQ(again.corners, first.corners);
  ASSERT_TRUE(world_.FindPath(low, {0.0f, 3.0f, 34.0f}, engine::nav::kAllAreas, other));
  EXPECT_EQ(other.areas.back(), beyond);
}

TEST(NavWorldPaths, PathIsPulledTightThroughANarrowJoint) {
  // A wide floor, another ahead, then a 2 wide gap on the right into a last floor.
  NavWorld world;
  world.AddRectangle({0, 0, -10}, {10, 10}, kFlat);
  world.AddRectangle({0, 0, 0}, {10, 10}, kFlat);
  // The connecting strip covers x 3 to 5 and z 5 to 7; both of its joints are 2 wide.
  world.AddRectangle({4, 0, 6}, {2, 2}, kFlat);
  world.AddRectangle({0, 0, 12}, {10, 10}, kFlat);
  const glm::vec3 from(-4, 0, -14);
  const glm::vec3 to(-4, 0, 16);
  NavPath path;
  ASSERT_TRUE(world.FindPath(from, to, engine::nav::kAllAreas, path));
  // Taut: straight to the near end of the gap, along it, straight to the end; the first
  // joint is crossed on the way, not where the straight line from start to end would cross it.
  const glm::vec3 gapIn(3, 0, 5);
  const glm::vec3 gapOut(3, 0, 7);
  ASSERT_EQ(path.corners.size(), 5u);
  // The first joint lies at z -5, which is 9 of the 19 units from z -14 to z 5. The crossing is
  // therefore at x -4 + 7 * 9 / 19, about -0.68, where the direct line from start to end would
  // cross at x -4.
  ExpectNear(path.corners[1], from + (gapIn - from) * (9.0f / 19.0f));
  ExpectNear(path.corners[2], gapIn);
  ExpectNear(path.corners[3], gapOut);
  // The middle 2 is the length of the strip; in all about 20.25 + 2 + 11.40 = 33.65.
  EXPECT_NEAR(path.Length(), glm::length(gapIn - from) + 2.0f + glm::length(to - gapOut), kEps);
}

TEST_F(TrackFloors, PathInsideOneAreaIsItsTwoSnappedEnds) {
  NavPath path;
  // Both ends float above the floor, by 1 and by 0.5, and have to be dropped onto it.
  ASSERT_TRUE(world_.FindPath({-4.0f, 1.0f, -4.0f}, {4.0f, 0.5f, 4.0f}, engine::nav::kAllAreas, path));
  ASSERT_EQ(path.corners.size(), 2u);
  ExpectNear(path.corners[0], {-4.0f, 0.0f, -4.0f});
  ExpectNear(path.corners[1], {4.0f, 0.0f, 4.0f});
  EXPECT_EQ(path.areas, std::vector<AreaId>{bottom_});
}

TEST_F(TrackFloors, PathFailuresLeaveAnEmptyPath) {
  world_.AddRectangle({50.0f, 0.0f, 0.0f}, {10.0f, 10.0f}, kFlat);  // an island
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    glm::vec3 from;
    glm::vec3 to;
  } cases[] = {
      {"island", {0, 0, 0}, {50, 0, 0}},
      {"end far above", {0, 0, 0}, {0, 10, 0}},
      {"start off every area", {0, 0, -20}, {0, 0, 0}},
      {"NaN end", {0, 0, 0}, {nan, 0, 0}},
      {"infinite start", {inf, inf, inf}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    NavPath path;
    // Each case starts from a path that is not empty, so a search that returned early without
    // clearing it would be caught.
    path.corners = {glm::vec3(1.0f)};  // stale content must go
    EXPECT_FALSE(world_.FindPath(c.from, c.to, engine::nav::kAllAreas, path)) << c.name;
    EXPECT_TRUE(path.Empty()) << c.name;
    EXPECT_TRUE(path.areas.empty()) << c.name;
  }
}

TEST_F(TrackFloors, MaskDecidesWhichAreasPathsMayUse) {
  ASSERT_TRUE(world_.RemoveArea(ramp_));
  ramp_ = AddRamp(2);  // mask bit 4
  NavPath path;
  // Both ends lie on areas of type 0, so mask 1 finds them; the ramp between them has type 2, bit
  // 1 << 2 = 4, and is closed to this search.
  EXPECT_FALSE(world_.FindPath({0, 0, 0}, {0, 3, 20}, 1u, path));
  EXPECT_TRUE(world_.FindPath({0, 0, 0}, {0, 3, 20}, 1u | 4u, path));
  EXPECT_EQ(path.areas, (std::vector<AreaId>{bottom_, ramp_, top_}));
}

TEST_F(TrackFloors, SamplePositionFindsTheNearestWalkablePoint) {
  ASSERT_TRUE(world_.RemoveArea(top_));
  world_.AddRectangle({0.0f, 3.0f, 20.0f}, {10.0f, 10.0f}, kFlat, 1);  // mask bit 2
  // The ramp's surface normal. A point moved along it has its nearest surface point straight back
  // along the normal, not vertically below, so this case tells a true nearest point from a
  // vertical drop.
  const glm::vec3 rampUp = RampTilt() * glm::vec3(0, 1, 0);
  const float inf = std::numeric_limits<float>::infinity();
  // Off the corner, (8, 4, -9) to (5, 0, -5) differs by 3, 4 and 4, so the distance is sqrt(9 + 16
  // + 16) = sqrt(41), about 6.4 and inside the reach of 7. The limit itself counts as a hit. A
  // miss sets position and distance to infinity and the area to kNoArea.
  struct Case {
    const char* name;
    glm::vec3 point;
    float maxDistance;
    std::uint32_t mask;
    bool hit;
    glm::vec3 position;
    float distance;
  } cases[] = {
      {"above the floor", {1, 0.5f, 1}, 1.0f, 1u, true, {1, 0, 1}, 0.5f},
      {"beside the edge", {6, 0, 0}, 1.5f, 1u, true, {5, 0, 0}, 1.0f},
      {"off a corner", {8, 4, -9}, 7.0f, 1u, true, {5, 0, -5}, std::sqrt(41.0f)},
      {"exactly at the limit", {6, 0, 0}, 1.0f, 1u, true, {5, 0, 0}, 1.0f},
      {"too far", {8, 0, 0}, 1.5f, 1u, false, glm::vec3(inf), inf},
      {"above the tilted ramp", glm::vec3(-3, 1.5f, 10) + rampUp * 0.5f, 1.0f, 1u, true, {-3, 1.5f, 10}, 0.5f},
      {"mask without the area", {0, 3.5f, 20}, 1.0f, 1u, false, glm::vec3(inf), inf},
      {"mask with the area", {0, 3.5f, 20}, 1.0f, 2u, true, {0, 3, 20}, 0.5f},
      {"negative distance", {1, 0, 1}, -1.0f, 1u, false, glm::vec3(inf), inf},
      {"NaN point", {std::nanf(""), 0, 0}, 1.0f, 1u, false, glm::vec3(inf), inf},
  };
  for (const Case& c : cases) {
    // Names the case for failures raised inside ExpectNear, which does not know it.
    SCOPED_TRACE(c.name);
    const NavHit hit = world_.SamplePosition(c.point, c.maxDistance, c.mask);
    EXPECT_EQ(hit.hit, c.hit) << c.name;
    if (c.hit) {
      ExpectNear(hit.position, c.position);
      EXPECT_NEAR(hit.distance, c.distance, kEps) << c.name;
      EXPECT_NE(hit.area, kNoArea) << c.name;
    } else {
      EXPECT_EQ(hit.position, glm::vec3(inf)) << c.name;
      EXPECT_EQ(hit.area, kNoArea) << c.name;
    }
  }
}

TEST(NavWorldAreas, UnwalkablePolygonsAreRefusedWithAReason) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The repeated vertices leave two distinct points. The dart has an inward corner at (1, 0, 1).
  // The star turns the same way at every corner but goes round twice, so comparing turn directions
  // alone would accept it. Area types must fit a 32-bit mask, which leaves 0 to 31.
  struct Case {
    const char* name;
    std::vector<glm::vec3> vertices;
    int areaType;
  } cases[] = {
      {"two vertices", {{0, 0, 0}, {1, 0, 0}}, 0},
      {"repeated vertex", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 0},
      {"NaN vertex", {{0, 0, 0}, {1, 0, nan}, {1, 0, 1}}, 0},
      {"on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0},
      {"wall", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0},
      {"bent", {{0, 0, 0}, {0, 0, 1}, {1, 0.5f, 1}, {1, 0, 0}}, 0},
      {"dart", {{0, 0, 0}, {1, 0, 2}, {2, 0, 0}, {1, 0, 1}}, 0},
      {"bow tie", {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}}, 0},
      {"star", {{0, 0, 1}, {0.59f, 0, -0.81f}, {-0.95f, 0, 0.31f}, {0.95f, 0, 0.31f}, {-0.59f, 0, -0.81f}}, 0},
      {"area type too high", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 32},
      {"negative area type", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, -1},
  };
  NavWorld world;
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(world.AddArea(c.vertices, c.areaType, &error), kNoArea) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string error;
  // A rectangle with no width encloses nothing and is refused like a bad polygon.
  EXPECT_EQ(world.AddRectangle({0, 0, 0}, {0.0f, 1.0f}, kFlat, 0, &error), kNoArea);
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_EQ(world.AddRectangle({0, 0, 0}, {1.0f, 1.0f}, glm::quat(nan, 0, 0, 0), 0, &error), kNoArea);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(world.AddArea(cases[0].vertices), kNoArea);  // no error sink needed
  // None of the refused shapes may leave anything behind in the world.
  EXPECT_EQ(world.AreaCount(), 0u);
}

TEST(NavWorldAreas, EitherWindingAndAClosingVertexAreAccepted) {
  NavWorld world;
  const std::vector<glm::vec3> one = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}, {0, 0, 0}};
  const std::vector<glm::vec3> other = {{2, 0, 0}, {2, 0, 2}, {4, 0, 2}, {4, 0, 0}};
  // As listed, the corners give a normal pointing up; reversed they would give one pointing down,
  // so the world has to turn the area over for the check on normal.y to hold.
  const std::vector<glm::vec3> otherReversed(other.rbegin(), other.rend());
  const AreaId a = world.AddArea(one);
  const AreaId b = world.AddArea(otherReversed);
  ASSERT_NE(a, kNoArea);
  ASSERT_NE(b, kNoArea);
  // Five points went in; the last repeats the first and is dropped.
  EXPECT_EQ(world.FindArea(a)->vertices.size(), 4u);
  EXPECT_GT(world.FindArea(b)->normal.y, 0.99f);
  ASSERT_EQ(world.FindArea(a)->joints.size(), 1u);  // the shared edge x = 2
  EXPECT_EQ(world.FindArea(a)->joints[0].other, b);
}

TEST_F(TrackFloors, RandomPointsCoverTheAreaEvenly) {
  for (AreaId id : {bottom_, ramp_}) {
    const NavArea* area = world_.FindArea(id);
    glm::vec3 sum(0.0f);
    int count = 0;
    // The grid runs from 0 to 1 inclusive, so the extreme inputs are tested too and must still
    // land on the area.
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const NavHit p = world_.RandomPointInArea(id, i / 40.0f, j / 40.0f);
        ASSERT_TRUE(p.hit);
        EXPECT_EQ(p.area, id);
        EXPECT_TRUE(area->Covers(p.position.x, p.position.z));
        EXPECT_NEAR(p.position.y, area->HeightAt(p.position.x, p.position.z), kEps);
        sum += p.position;
        ++count;
      }
    }
    // Evenly spread points average out at the centre; crowding towards one side or corner would
    // shift the mean.
    ExpectNear(sum / static_cast<float>(count), area->center, 0.15f);
  }
  // A pentagon: the triangles of the fan differ in size.
  const AreaId odd = world_.AddArea(std::vector<glm::vec3>{{40, 0, 0}, {44, 0, 0}, {44, 0, 4}, {42, 0, 6}, {40, 0, 4}});
  ASSERT_NE(odd, kNoArea);
  glm::vec3 sum(0.0f);
  int count = 0;
  for (int i = 0; i < 60; ++i) {
    for (int j = 0; j < 60; ++j) {
      // Sampling at cell middles avoids counting the borders too heavily, which allows a tighter
      // tolerance than above.
      sum += world_.RandomPointInArea(odd, (i + 0.5f) / 60.0f, (j + 0.5f) / 60.0f).position;
      ++count;
    }
  }
  // Centroid of the square plus roof: (42, 0, (16 * 2 + 4 * (4 + 2 / 3)) / 20).
  ExpectNear(sum / static_cast<float>(count), {42.0f, 0.0f, (32.0f + 4.0f * (14.0f / 3.0f)) / 20.0f}, 0.05f);

  // An id that is not in the world gives a miss.
  EXPECT_FALSE(world_.RandomPointInArea(12345, 0.5f, 0.5f).hit);
  EXPECT_TRUE(world_.RandomPointInArea(bottom_, 7.0f, std::nanf("")).hit);  // clamped
}

}  // namespace
