/*
 * Drives MoveCapsule against small worlds of colliders and checks the centre, grounded state and
 * collision flags it returns. Walker holds the capsule between calls: each result becomes the next
 * start, and its grounded state decides whether the falling speed is cleared before gravity is
 * added again. The capsule keeps its default height, and the expected rest at y 1 over a floor at
 * y 0 puts its half height at 1. Worlds are filled before the capsule moves, and 60 frames of
 * walking make one second.
 */
#include "platform/engine/physics/character_mover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::physics {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr float kGravity = -9.81f;
constexpr float kStepOffset = 0.4f;
constexpr float kSlopeLimit = 45.f;
constexpr float kSkin = 0.08f;

ColliderDesc Solid(const glm::vec3& position, const glm::vec3& halfExtents,
                   const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f)) {
  ColliderDesc d;
  d.shape = BoxShape{glm::vec3(0.f), halfExtents};
  d.pose.position = position;
  d.pose.rotation = rotation;
  return d;
}

// Ground with its top at y = 0.
ColliderDesc Ground() { return Solid({0.f, -0.5f, 0.f}, {50.f, 0.5f, 50.f}); }

struct Ramp {
  glm::vec3 top{0.f};  // upper end of the walking surface
};

// A plank pitched about x whose top face rises along +z from just below the floor at zStart.
Ramp AddRamp(CollisionWorld& world, float degrees, float zStart, float length) {
  // A positive turn about x would tip +z downwards, so the angle is negated to make the far end
  // rise.
  const glm::quat q = glm::angleAxis(glm::radians(-degrees), glm::vec3(1.f, 0.f, 0.f));
  // The lower end of the top face in the plank's own space. Subtracting its turned position puts
  // that edge at y -0.02 and z zStart, sunk just enough to leave no lip at the floor.
  const glm::vec3 lowEdge(0.f, 0.25f, -length * 0.5f);
  const glm::vec3 center = glm::vec3(0.f, -0.02f, zStart) - q * lowEdge;
  world.Add(Solid(center, {2.f, 0.25f, length * 0.5f}, q));
  // The top end lies one length along the slope from the low edge: 20 degrees, length 6 and zStart
  // 2 give about y 2.03, z 7.64.
  return Ramp{center + q * glm::vec3(0.f, 0.25f, length * 0.5f)};
}

// Walks like a racer: steady horizontal speed, gravity that resets on the ground.
class Walker {
 public:
  Walker(const CollisionWorld& world, glm::vec3 center, float radius = 0.5f, ColliderId self = kNoCollider)
      : world_(world), self_(self) {
    capsule_.center = center;
    capsule_.radius = radius;
  }
  ControllerMoveResult Walk(const glm::vec3& velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Clearing the speed before adding gravity still leaves a small downward push on each
      // grounded frame, 9.81 / 60 / 60 or about 0.0027 units, which presses the capsule to the
      // floor without building up speed.
      if (last_.grounded && vy_ < 0.f) vy_ = 0.f;
      vy_ += kGravity * kDt;
      Move(glm::vec3(velocity.x, vy_, velocity.z) * kDt);
    }
    return last_;
  }
  ControllerMoveResult Move(const glm::vec3& delta) {
    last_ = MoveCapsule(world_, self_, capsule_, delta, kStepOffset, kSlopeLimit, kSkin);
    capsule_.center = last_.center;
    return last_;
  }
  glm::vec3 center() const { return capsule_.center; }

 private:
  // Held by reference, so the world must outlive the walker.
  const CollisionWorld& world_;
  ColliderId self_;
  ControllerCapsule capsule_;
  ControllerMoveResult last_;
  float vy_ = 0.f;
};

TEST(MoveCapsule, RestingWithZeroDeltaStaysPutAndGrounded) {
  CollisionWorld world;
  world.Add(Ground());
  Walker w(world, {0.f, 1.f, 0.f});
  const auto r = w.Move(glm::vec3(0.f));
  EXPECT_TRUE(r.grounded);
  // The compare is exact: a zero move may not nudge the capsule even by a rounding error.
  EXPECT_EQ(r.center, glm::vec3(0.f, 1.f, 0.f));
  // After settling under gravity, standing still is still still.
  w.Walk(glm::vec3(0.f), 30);
  const glm::vec3 settled = w.center();
  const auto again = w.Move(glm::vec3(0.f));
  EXPECT_TRUE(again.grounded);
  EXPECT_EQ(again.center, settled);
  EXPECT_NEAR(settled.y, 1.f, 1e-3f);
}

TEST(MoveCapsule, FallsOntoGroundAndBecomesGrounded) {
  CollisionWorld world;
  world.Add(Ground());
  Walker w(world, {0.f, 5.f, 0.f});
  // Ten frames fall only about 0.15 of the 4 units to the floor; the landing comes after roughly
  // 54 frames, well within the 120 walked in all.
  EXPECT_FALSE(w.Walk(glm::vec3(0.f), 10).grounded);
  const auto r = w.Walk(glm::vec3(0.f), 110);
  EXPECT_TRUE(r.grounded);
  EXPECT_TRUE(r.flags & kCollidedBelow);
  EXPECT_NEAR(r.center.y, 1.f, 1e-3f);
  EXPECT_NEAR(r.center.x, 0.f, 1e-6f);
}

TEST(MoveCapsule, WalksUpARampOntoTheBlockAbove) {
  CollisionWorld world;
  world.Add(Ground());
  const Ramp ramp = AddRamp(world, 20.f, 2.f, 6.f);
  // The block's top is 0.02 below the ramp's end, but 0.3 further back the ramp is about 0.11
  // below its end, so an edge of about 0.09 must be climbed.
  const float topY = ramp.top.y - 0.02f;
  // The upper block starts under the ramp's end, so its edge stands a little proud.
  world.Add(Solid({0.f, topY - 1.f, ramp.top.z - 0.3f + 10.f}, {4.f, 1.f, 10.f}));
  Walker w(world, {0.f, 1.f, 0.f});
  const auto r = w.Walk({0.f, 0.f, 6.f}, 200);
  EXPECT_GT(r.center.z, ramp.top.z + 2.f);
  EXPECT_NEAR(r.center.y, topY + 1.f, 0.01f);
  EXPECT_TRUE(r.grounded);
}

TEST(MoveCapsule, StandingOnAWalkableRampDoesNotSlide) {
  CollisionWorld world;
  world.Add(Ground());
  AddRamp(world, 25.f, -4.f, 10.f);
  Walker w(world, {0.f, 3.f, 0.f});
  w.Walk(glm::vec3(0.f), 60);  // land
  const glm::vec3 landed = w.center();
  const auto r = w.Walk(glm::vec3(0.f), 120);
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(glm::length(r.center - landed), 0.f, 1e-3f);
}

TEST(MoveCapsule, SlopesUpToTheLimitAreClimbedSteeperOnesBlock) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (const Case c : {Case{10.f, true}, Case{30.f, true}, Case{60.f, false}, Case{75.f, false}}) {
    CollisionWorld world;
    world.Add(Ground());
    AddRamp(world, c.degrees, 2.f, 8.f);
    Walker w(world, {0.f, 1.f, 0.f});
    const auto r = w.Walk({0.f, 0.f, 6.f}, 90);
    if (c.climbs) {
      EXPECT_GT(r.center.y, 1.f + 0.5f) << c.degrees;
    } else {
      // A blocked capsule must stay below one step offset of height and short of the ramp's foot
      // at z 2, so stepping may not carry it up a steep slope either.
      EXPECT_LT(r.center.y, 1.f + kStepOffset) << c.degrees;
      EXPECT_LT(r.center.z, 2.f) << c.degrees;
      EXPECT_TRUE(r.flags & (kCollidedSides | kCollidedBelow)) << c.degrees;
    }
  }
}

TEST(MoveCapsule, ClimbsStepsUpToTheStepOffset) {
  struct Case {
    float height;
    float stepOffset;
    bool climbs;
  };
  // Heights 0.3 and 0.1 fit the 0.4 offset and 0.5 does not. The last case blocks a 0.3 step with
  // offset 0, so the climb must come from the offset and not from the capsule's round bottom.
  for (const Case c : {Case{0.3f, 0.4f, true}, Case{0.1f, 0.4f, true}, Case{0.5f, 0.4f, false},
                       Case{0.3f, 0.f, false}}) {
    CollisionWorld world;
    world.Add(Ground());
    world.Add(Solid({0.f, c.height * 0.5f, 12.f}, {4.f, c.height * 0.5f, 10.f}));  // front face at z 2
    ControllerCapsule cap;
    cap.center = {0.f, 1.f, 0.f};
    float vy = 0.f;
    ControllerMoveResult r;
    // Walker passes a fixed step offset, so its fall-and-move loop is written out here with the
    // offset of the case.
    for (int i = 0; i < 60; ++i) {
      if (r.grounded && vy < 0.f) vy = 0.f;
      vy += kGravity * kDt;
      r = MoveCapsule(world, kNoCollider, cap, glm::vec3(0.f, vy, 6.f) * kDt, c.stepOffset, kSlopeLimit, kSkin);
      cap.center = r.center;
    }
    SCOPED_TRACE(testing::Message() << "step " << c.height << " offset " << c.stepOffset);
    if (c.climbs) {
      EXPECT_NEAR(r.center.y, 1.f + c.height, 1e-3f);
      EXPECT_GT(r.center.z, 4.f);
      EXPECT_TRUE(r.grounded);
    } else {
      EXPECT_NEAR(r.center.y, 1.f, 1e-3f);
      EXPECT_LT(r.center.z, 2.f);
    }
  }
}

TEST(MoveCapsule, StopsAtAWall) {
  CollisionWorld world;
  world.Add(Ground());
  world.Add(Solid({0.f, 2.f, 3.25f}, {4.f, 2.f, 0.25f}));
  Walker w(world, {0.f, 1.f, 0.f});
  const auto r = w.Walk({0.f, 0.f, 6.f}, 60);
  EXPECT_NEAR(r.center.z, 3.f - 0.5f, 1e-3f);
  EXPECT_NEAR(r.center.x, 0.f, 1e-5f);
  EXPECT_TRUE(r.flags & kCollidedSides);
  EXPECT_TRUE(r.grounded);
}

TEST(MoveCapsule, SlidesAlongAWallAtFortyFiveDegrees) {
  CollisionWorld world;
  world.Add(Ground());
  const glm::quat yaw = glm::angleAxis(glm::radians(45.f), glm::vec3(0.f, 1.f, 0.f));
  const glm::vec3 wallCenter(0.f, 2.f, 4.f);
  world.Add(Solid(wallCenter, {20.f, 2.f, 0.25f}, yaw));
  const glm::vec3 normal = yaw * glm::vec3(0.f, 0.f, -1.f);  // faces the walker
  const glm::vec3 along = glm::normalize(glm::cross(normal, glm::vec3(0.f, 1.f, 0.f)));
  Walker w(world, {0.f, 1.f, 0.f});
  w.Walk({0.f, 0.f, 6.f}, 60);  // reach the wall
  const glm::vec3 start = w.center();
  const auto r = w.Walk({0.f, 0.f, 6.f}, 60);
  EXPECT_TRUE(r.flags & kCollidedSides);
  EXPECT_GE(glm::dot(r.center - wallCenter, normal), 0.25f + 0.5f - 1e-3f);  // never inside
  // Only the part of the push along the wall survives: 6 * cos 45 per second.
  EXPECT_NEAR(std::abs(glm::dot(r.center - start, along)), 6.f * 0.70710678f, 0.05f);
  EXPECT_NEAR(r.center.y, 1.f, 1e-3f);
}

TEST(MoveCapsule, NeverPassesThroughAThinWall) {
  struct Case {
    float distance;
    float radius;
  };
  // Each case is one move, the longest 10 units against a wall 0.2 thick. The first ends short of
  // the wall by itself, min(1.5, 0.5) = 0.5, while radius 0.1 with delta 5 must stop at 1.9.
  for (const Case c : {Case{0.5f, 0.5f}, Case{5.f, 0.5f}, Case{10.f, 0.5f}, Case{5.f, 0.1f}, Case{10.f, 0.1f}}) {
    CollisionWorld world;
    world.Add(Ground());
    world.Add(Solid({0.f, 2.f, 2.1f}, {4.f, 2.f, 0.1f}));
    Walker w(world, {0.f, 1.f, 0.f}, c.radius);
    const auto r = w.Move({0.f, -0.01f, c.distance});
    SCOPED_TRACE(testing::Message() << "delta " << c.distance << " radius " << c.radius);
    EXPECT_NEAR(r.center.z, std::min(2.f - c.radius, c.distance), 1e-3f);
    EXPECT_TRUE(r.grounded);
  }
}

TEST(MoveCapsule, StopsUnderACeiling) {
  CollisionWorld world;
  world.Add(Ground());
  world.Add(Solid({0.f, 3.3f, 0.f}, {4.f, 1.f, 4.f}));  // underside at 2.3
  Walker w(world, {0.f, 1.f, 0.f});
  const auto r = w.Move({0.f, 2.f, 0.f});
  EXPECT_NEAR(r.center.y, 1.3f, 1e-3f);
  EXPECT_TRUE(r.flags & kCollidedAbove);
  EXPECT_FALSE(r.grounded);
}

TEST(MoveCapsule, IgnoresItselfItsBodyAndTriggersButNotOthers) {
  CollisionWorld world;
  world.Add(Ground());
  ColliderDesc own;
  own.shape = CapsuleShape{glm::vec3(0.f), 0.5f, 2.f, 1};
  own.pose.position = {0.f, 1.f, 0.f};
  own.bodyId = 7;
  own.bodyIsController = true;
  const ColliderId self = world.Add(own);
  // Shares body 7 with the mover and spans z 2.5 to 3.5 across its path, so it would stop the walk
  // if only the capsule's own id were skipped.
  ColliderDesc ownBall = Solid({0.f, 1.f, 3.f}, {1.f, 1.f, 0.5f});
  ownBall.bodyId = 7;
  world.Add(ownBall);
  ColliderDesc zone = Solid({0.f, 1.f, 6.f}, {1.f, 1.f, 0.5f});
  zone.isTrigger = true;
  world.Add(zone);
  ColliderDesc other = own;
  other.pose.position = {0.f, 1.f, 10.f};
  other.bodyId = 8;
  world.Add(other);

  Walker w(world, {0.f, 1.f, 0.f}, 0.5f, self);
  const auto r = w.Walk({0.f, 0.f, 6.f}, 120);
  // 12 units of walking would pass z 10, but the two radii of 0.5 hold the centres 1 apart.
  EXPECT_NEAR(r.center.z, 10.f - 1.f, 1e-3f);
}

TEST(MoveCapsule, NonFiniteInputLeavesTheCapsuleAndWarns) {
  CollisionWorld world;
  std::vector<std::string> warnings;
  world.SetWarningSink([&](const std::string& m) { warnings.push_back(m); });
  world.Add(Ground());
  ControllerCapsule cap;
  cap.center = {0.f, 1.f, 0.f};
  const auto r = MoveCapsule(world, kNoCollider, cap, {std::numeric_limits<float>::quiet_NaN(), 0.f, 0.f},
                             kStepOffset, kSlopeLimit, kSkin);
  // NaN is unequal to itself, so this also fails if a NaN reached the centre.
  EXPECT_EQ(r.center, cap.center);
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace engine::physics
