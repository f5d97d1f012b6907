/*
 * Checks an agent that walks a small world of flat areas in explicit time steps. The fixture
 * builds the world and gives it to the agent; each test then enables the agent at a point, sets a
 * destination and steps it, reading position, velocity and path in between. The order matters,
 * because enabling is what places the agent on a surface, and without a surface a destination is
 * refused. The test and the agent share one world, so an area removed by a test affects the
 * agent's next step. Expected motion is worked out by hand from speed, acceleration and step
 * length.
 */
#include "platform/engine/navigation/nav_agent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using engine::nav::AgentStatus;
using engine::nav::kAllAreas;
using engine::nav::kNoArea;
using engine::nav::NavAgentCore;
using engine::nav::NavHit;
using engine::nav::NavWorld;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kEps = 1e-3f;
// The identity rotation; glm takes the scalar part first.
const glm::quat kFlat(1.0f, 0.0f, 0.0f, 0.0f);

// A 10x10 floor, a ramp rising 3 over 10 along +z from its left half, a 10x10 floor on top,
// and an island nothing leads to.
class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_->AddRectangle({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f}, kFlat);
    // The ramp's length is measured along its slope: a run of 10 and a rise of 3 give sqrt(100 +
    // 9) = sqrt(109). Centred at y 1.5, z 10, its ends then meet the floors at z 5, y 0 and z 15,
    // y 3. The negative turn about +x is what lifts the +z end.
    ramp_ = world_->AddRectangle({-3.0f, 1.5f, 10.0f}, {4.0f, std::sqrt(109.0f)},
                                 glm::angleAxis(-std::atan2(3.0f, 10.0f), glm::vec3(1, 0, 0)));
    world_->AddRectangle({0.0f, 3.0f, 20.0f}, {10.0f, 10.0f}, kFlat);
    world_->AddRectangle({50.0f, 0.0f, 0.0f}, {10.0f, 10.0f}, kFlat);
    agent_.speed = 5.0f;
    agent_.acceleration = 8.0f;
  }

  // Steps until the path is done; returns the number of steps, or -1 when it never ends.
  int WalkToEnd(int maxSteps = 3000) {
    for (int i = 1; i <= maxSteps; ++i) {
      const glm::vec3 p = agent_.Step(kDt);
      // The tiny reach turns sampling into a test of being on an area; a larger one would let the
      // agent drift past an edge unnoticed.
      const NavHit ground = world_->SamplePosition(p, 1e-3f, kAllAreas);
      EXPECT_TRUE(ground.hit) << "left the surface at step " << i;
      EXPECT_LE(glm::length(agent_.velocity()), agent_.speed + kEps);
      if (!agent_.hasPath()) return i;
    }
    return -1;
  }

  // Must stay declared before agent_, which is initialised with this pointer.
  std::shared_ptr<NavWorld> world_ = std::make_shared<NavWorld>();
  NavAgentCore agent_{world_};
  engine::nav::AreaId ramp_ = kNoArea;
};

TEST_F(NavAgentTest, WalksUpTheRampToASampledPointAndArrives) {
  ASSERT_EQ(agent_.Enable(true, {4.0f, 0.0f, -4.0f}), AgentStatus::Ok);
  // The sample starts 0.4 above the top floor, so the target is the snapped point (4, 3, 24) and
  // the arrival check can compare against it closely.
  const NavHit target = world_->SamplePosition({4.0f, 3.4f, 24.0f}, 1.0f, kAllAreas);
  ASSERT_TRUE(target.hit);
  ASSERT_TRUE(agent_.SetDestination(target.position));
  EXPECT_FALSE(agent_.pathPending());
  EXPECT_TRUE(agent_.hasPath());
  EXPECT_NEAR(agent_.remainingDistance(), agent_.path().Length(), kEps);
  EXPECT_GT(agent_.path().corners.size(), 2u);  // bends round the ramp's ends

  ASSERT_GT(WalkToEnd(), 0);
  EXPECT_LT(glm::length(agent_.position() - target.position), kEps);
  EXPECT_EQ(agent_.velocity(), glm::vec3(0.0f));  // exactly zero
  EXPECT_EQ(agent_.remainingDistance(), 0.0f);
  EXPECT_FALSE(agent_.hasPath());
  EXPECT_EQ(agent_.destination(), agent_.position());
  // Further steps keep it put.
  const glm::vec3 rest = agent_.position();
  EXPECT_EQ(agent_.Step(kDt), rest);
}

TEST_F(NavAgentTest, HeightFollowsTheRampPlane) {
  ASSERT_EQ(agent_.Enable(true, {-3.0f, 0.0f, 4.0f}), AgentStatus::Ok);
  ASSERT_TRUE(agent_.SetDestination({-3.0f, 3.0f, 16.0f}));
  const engine::nav::NavArea* ramp = world_->FindArea(ramp_);
  // Set once a step has been checked over the ramp; without it the test would pass even if the
  // agent never set foot there.
  bool climbed = false;
  for (int i = 0; i < 1000 && agent_.hasPath(); ++i) {
    const glm::vec3 p = agent_.Step(kDt);
    if (ramp->Covers(p.x, p.z)) {
      EXPECT_NEAR(p.y, ramp->HeightAt(p.x, p.z), kEps);
      climbed = true;
    }
  }
  EXPECT_TRUE(climbed);
  EXPECT_NEAR(agent_.position().y, 3.0f, kEps);
}

TEST_F(NavAgentTest, SpeedsUpWithAccelerationToTopSpeed) {
  ASSERT_EQ(agent_.Enable(true, {-4.0f, 0.0f, 0.0f}), AgentStatus::Ok);
  ASSERT_TRUE(agent_.SetDestination({4.0f, 0.0f, 0.0f}));
  // Velocity is updated before position: 8 * 0.1 = 0.8, then the move is 0.8 * 0.1 = 0.08. Moving
  // first would leave the agent at -4.
  agent_.Step(0.1f);
  EXPECT_NEAR(agent_.velocity().x, 0.8f, kEps);
  EXPECT_NEAR(agent_.position().x, -4.0f + 0.08f, kEps);
  // Six steps make 6 * 0.8 = 4.8; a seventh would make 5.6, which the top speed cuts to 5. About
  // 2.2 of the 8 units are covered by then, so braking for the goal (25 / 16, about 1.6 units) has
  // not begun.
  for (int i = 0; i < 5; ++i) agent_.Step(0.1f);
  EXPECT_NEAR(glm::length(agent_.velocity()), 4.8f, kEps);
  agent_.Step(0.1f);
  EXPECT_NEAR(glm::length(agent_.velocity()), 5.0f, kEps);  // capped
}

TEST_F(NavAgentTest, StopsAtTheStoppingDistance) {
  for (float stopping : {0.0f, 1.0f, 2.5f}) {
    SCOPED_TRACE(stopping);
    agent_.stoppingDistance = stopping;
    // Enabling again puts the agent back at the start for each stopping distance.
    ASSERT_EQ(agent_.Enable(true, {-4.0f, 0.0f, 1.0f}), AgentStatus::Ok);
    const glm::vec3 goal(4.0f, 0.0f, 1.0f);
    ASSERT_TRUE(agent_.SetDestination(goal));
    float lastSpeed = 0.0f;
    for (int i = 0; i < 1000 && agent_.hasPath(); ++i) {
      // Read before the step, because arrival sets the velocity to zero; the last value kept is
      // the speed at which the agent entered its final step.
      lastSpeed = glm::length(agent_.velocity());
      agent_.Step(kDt);
    }
    ASSERT_FALSE(agent_.hasPath());
    EXPECT_LT(lastSpeed, 1.0f);  // braked on the way in
    EXPECT_NEAR(glm::length(goal - agent_.position()), stopping, kEps);
    EXPECT_EQ(agent_.velocity(), glm::vec3(0.0f));
    EXPECT_EQ(agent_.remainingDistance(), 0.0f);
  }
  // Already within the stopping distance: done on the next step, without moving.
  agent_.stoppingDistance = 3.0f;
  // The goal is 2 away and the stopping distance 3, yet the destination is accepted and the path
  // ends in Step.
  ASSERT_TRUE(agent_.SetDestination(agent_.position() + glm::vec3(0, 0, 2)));
  const glm::vec3 before = agent_.position();
  agent_.Step(kDt);
  EXPECT_FALSE(agent_.hasPath());
  EXPECT_EQ(agent_.position(), before);
}

TEST_F(NavAgentTest, BadDestinationsAreRefusedAndDropTheOldPath) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  ASSERT_EQ(agent_.Enable(true, {0.0f, 0.0f, 0.0f}), AgentStatus::Ok);
  // In turn: off every area, too far above the floor, NaN and infinite. Each round first sets a
  // good destination and moves, so there is a path and a speed for the refusal to drop.
  for (const glm::vec3& bad : {glm::vec3(50, 0, 0), glm::vec3(0, 10, 0), glm::vec3(nan, 0, 0), glm::vec3(inf)}) {
    ASSERT_TRUE(agent_.SetDestination({4.0f, 0.0f, 4.0f}));
    agent_.Step(kDt);
    EXPECT_FALSE(agent_.SetDestination(bad));
    EXPECT_FALSE(agent_.hasPath());
    EXPECT_EQ(agent_.remainingDistance(), 0.0f);
    // No step has run since the refusal, so SetDestination itself has to clear the velocity.
    EXPECT_EQ(agent_.velocity(), glm::vec3(0.0f));
    const glm::vec3 rest = agent_.position();
    EXPECT_EQ(agent_.Step(kDt), rest);
  }
}

TEST_F(NavAgentTest, IsStoppedBrakesButKeepsThePath) {
  ASSERT_EQ(agent_.Enable(true, {-4.0f, 0.0f, 0.0f}), AgentStatus::Ok);
  ASSERT_TRUE(agent_.SetDestination({4.0f, 0.0f, 0.0f}));
  // 30 steps are half a second, which at 8 per second squared gives a speed of about 4, still
  // short of the cap.
  for (int i = 0; i < 30; ++i) agent_.Step(kDt);
  const float cruising = glm::length(agent_.velocity());
  ASSERT_GT(cruising, 3.0f);
  agent_.isStopped = true;
  agent_.Step(kDt);
  EXPECT_NEAR(glm::length(agent_.velocity()), cruising - agent_.acceleration * kDt, kEps);
  // Braking from about 3.9 at 8 takes roughly half a second, so a full second is ample; the speed
  // must end at exactly zero and not swing backwards.
  for (int i = 0; i < 60; ++i) agent_.Step(kDt);
  EXPECT_EQ(agent_.velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(agent_.hasPath());
  const glm::vec3 held = agent_.position();
  EXPECT_EQ(agent_.Step(kDt), held);

  agent_.isStopped = false;
  ASSERT_GT(WalkToEnd(), 0);
  EXPECT_NEAR(agent_.position().x, 4.0f, kEps);
}

TEST_F(NavAgentTest, AgentOffEveryAreaIsInert) {
  const glm::vec3 far(100.0f, 0.0f, 100.0f);
  EXPECT_EQ(agent_.Enable(true, far), AgentStatus::OffNavMesh);
  EXPECT_STRNE(engine::nav::Describe(AgentStatus::OffNavMesh), "");
  // Enabled and placed are separate states: the agent counts as enabled although no surface was
  // found.
  EXPECT_TRUE(agent_.enabled());
  EXPECT_FALSE(agent_.isOnNavMesh());
  EXPECT_FALSE(agent_.SetDestination({0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(agent_.hasPath());
  EXPECT_EQ(agent_.Step(kDt), far);
  EXPECT_EQ(agent_.velocity(), glm::vec3(0.0f));

  // Within reach it is pulled onto the floor below.
  EXPECT_EQ(agent_.Warp({1.0f, 4.0f, 1.0f}), AgentStatus::Ok);
  EXPECT_EQ(agent_.position(), glm::vec3(1.0f, 0.0f, 1.0f));
  EXPECT_TRUE(agent_.SetDestination({2.0f, 0.0f, 2.0f}));

  // A disabled agent drops its path and does nothing.
  EXPECT_EQ(agent_.Enable(false, agent_.position()), AgentStatus::Disabled);
  EXPECT_FALSE(agent_.hasPath());
  EXPECT_FALSE(agent_.SetDestination({2.0f, 0.0f, 2.0f}));
  EXPECT_EQ(agent_.Step(kDt), glm::vec3(1.0f, 0.0f, 1.0f));

  // Without a world nothing can be walked.
  NavAgentCore lost(nullptr);
  EXPECT_EQ(lost.Enable(true, {0.0f, 0.0f, 0.0f}), AgentStatus::OffNavMesh);
  EXPECT_FALSE(lost.SetDestination({1.0f, 0.0f, 1.0f}));
}

TEST_F(NavAgentTest, FollowsChangesToTheWorld) {
  ASSERT_EQ(agent_.Enable(true, {-3.0f, 0.0f, 0.0f}), AgentStatus::Ok);
  ASSERT_TRUE(agent_.SetDestination({-3.0f, 3.0f, 20.0f}));
  agent_.Step(kDt);
  ASSERT_TRUE(world_->RemoveArea(ramp_));  // the way up is gone
  // The step notices that the route is gone and drops the path; the floor beneath remains, so the
  // agent is still placed.
  agent_.Step(kDt);
  EXPECT_FALSE(agent_.hasPath());
  EXPECT_EQ(agent_.velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(agent_.isOnNavMesh());

  world_->Clear();  // and now the floor under it
  agent_.Step(kDt);
  EXPECT_EQ(agent_.status(), AgentStatus::OffNavMesh);
  EXPECT_FALSE(agent_.SetDestination({0.0f, 0.0f, 0.0f}));
}

TEST_F(NavAgentTest, HeadingTurnsAtAngularSpeed) {
  agent_.angularSpeed = 90.0f;
  agent_.yaw = 0.0f;
  ASSERT_EQ(agent_.Enable(true, {-4.0f, 0.0f, 0.0f}), AgentStatus::Ok);
  ASSERT_TRUE(agent_.SetDestination({4.0f, 0.0f, 0.0f}));  // along +x: yaw 90
  agent_.Step(0.1f);
  EXPECT_NEAR(agent_.yaw, 9.0f, kEps);
  // 81 degrees remain and the 20 steps allow 180, so a turn that overshot its heading would show
  // here.
  for (int i = 0; i < 20; ++i) agent_.Step(0.1f);
  EXPECT_NEAR(agent_.yaw, 90.0f, kEps);
  const glm::vec3 forward = agent_.rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, kEps);
}

}  // namespace
