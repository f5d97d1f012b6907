// Walkable areas as components, position sampling, and agents that walk their objects.
#include "platform/engine/navigation/nav_components.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/engine/core/engine_test_support.h"

using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshHit;
using engine::NavWalkable;
using engine::Ref;

namespace {

// Supplies builders for floors and walkers; the walker's speed and acceleration are fixed here so
// the tests know what motion to expect.
class NavComponents : public engine_test::EngineTest {
 protected:
  // A 20 x 20 floor around the origin.
  Ref<NavWalkable> Floor(const glm::vec3& at = {0, 0, 0}, glm::vec2 size = {20, 20}) {
    auto o = GameObject::Create("Floor");
    // Positioned before the component is added, so the area starts out in the right place.
    o->transform().SetPosition(at);
    auto w = o->AddComponent<NavWalkable>();
    // Set after the component already exists, so the area has to pick up later changes of size.
    w->size = size;
    return w;
  }
  Ref<NavMeshAgent> Agent(const glm::vec3& at) {
    auto o = GameObject::Create("Walker");
    // The position must come before AddComponent: enabling the agent snaps it to the surface near
    // where the object stands at that moment.
    o->transform().SetPosition(at);
    auto a = o->AddComponent<NavMeshAgent>();
    a->speed = 5.f;
    a->acceleration = 20.f;
    return a;
  }
  static bool Sample(const glm::vec3& p, NavMeshHit& hit, float reach = 1.f, int mask = NavMesh::AllAreas) {
    return NavMesh::SamplePosition(p, hit, reach, mask);
  }
};

TEST_F(NavComponents, AnAgentWandersToASampledPointAndReportsArrival) {
  Floor();
  auto agent = Agent({-6, 0.4f, -6});
  // Enabling put it on the surface.
  EXPECT_FLOAT_EQ(agent->transform().position().y, 0.f);
  ASSERT_TRUE(agent->isOnNavMesh());

  NavMeshHit hit;
  // Mask 1 is the bit of area type 0, which the floor has by default; the hit reports the same bit
  // back.
  ASSERT_TRUE(Sample({5, 0.6f, 4}, hit, 1.f, 1));
  EXPECT_EQ(hit.position, glm::vec3(5, 0, 4));
  EXPECT_EQ(hit.mask, 1);
  ASSERT_TRUE(agent->SetDestination(hit.position));
  EXPECT_FALSE(agent->pathPending());
  EXPECT_TRUE(agent->hasPath());
  // One area lies between start and goal, so the path is the straight line from (-6, -6) to (5,
  // 4), about 14.87 long.
  EXPECT_NEAR(agent->remainingDistance(), std::sqrt(11.f * 11.f + 10.f * 10.f), 1e-3f);

  engine.RunFrames(5);
  EXPECT_GT(glm::length(agent->velocity()), 0.f);
  const glm::vec3 heading = agent->transform().forward();
  EXPECT_GT(glm::dot(heading, glm::normalize(glm::vec3(11, 0, 10))), 0.f);  // turning towards the goal

  auto arrived = [&] { return agent->arrived(); };
  ASSERT_TRUE(engine.RunUntil(arrived, 10.0));
  EXPECT_EQ(agent->velocity(), glm::vec3(0.f));
  EXPECT_LT(glm::length(agent->transform().position() - hit.position), 1e-3f);
  EXPECT_EQ(agent->destination(), agent->transform().position());
  // It stays there.
  engine.RunFrames(10);
  EXPECT_LT(glm::length(agent->transform().position() - hit.position), 1e-3f);
}

TEST_F(NavComponents, SamplingMissesBeyondReachOrOutsideTheMask) {
  auto floor = Floor();
  // Area type 3 answers to mask bit 1 << 3, so mask 1 must miss this floor.
  floor->areaType = 3;
  NavMeshHit hit;
  struct Case {
    glm::vec3 point;
    float reach;
    int mask;
    bool found;
  } cases[] = {
      {{0, 0.5f, 0}, 1.f, NavMesh::AllAreas, true}, {{0, 0.5f, 0}, 1.f, 1 << 3, true},
      {{0, 0.5f, 0}, 1.f, 1, false},                {{12, 0, 0}, 1.f, NavMesh::AllAreas, false},
      {{12, 0, 0}, 2.5f, NavMesh::AllAreas, true},  {{0, 3, 0}, 2.f, NavMesh::AllAreas, false},
      {{NAN, 0, 0}, 5.f, NavMesh::AllAreas, false},
  };
  // The floor ends at x 10, so the point at x 12 is 2 away: missed with a reach of 1, found with
  // 2.5. One hit object serves all cases, so a miss has to overwrite what an earlier success left
  // in it.
  for (const auto& c : cases) {
    EXPECT_EQ(Sample(c.point, hit, c.reach, c.mask), c.found) << c.point.x << " " << c.point.y << " " << c.reach;
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found) {
      EXPECT_TRUE(std::isinf(hit.position.x) && std::isinf(hit.position.y) && std::isinf(hit.position.z));
    }
  }
}

TEST_F(NavComponents, WalkablesFollowTheirObjectAndLeaveWhenDisabledOrDestroyed) {
  auto floor = Floor();
  NavMeshHit hit;
  EXPECT_TRUE(Sample({0, 0, 0}, hit));
  floor->transform().SetPosition({50, 2, 0});
  // No frame runs between the move and this query, so the area must be up to date by the time it
  // is sampled.
  EXPECT_FALSE(Sample({0, 0, 0}, hit));
  EXPECT_TRUE(Sample({55, 2, 5}, hit));
  floor->transform().SetLocalScale({2, 1, 1});  // size scales with the object
  // Doubling x widens the half size from 10 to 20, so the floor reaches x 70. Unscaled it would
  // end at 60, far outside the reach of 0.1.
  EXPECT_TRUE(Sample({69, 2, 5}, hit, 0.1f));
  floor->SetEnabled(false);
  EXPECT_FALSE(Sample({55, 2, 5}, hit));
  floor->SetEnabled(true);
  EXPECT_TRUE(Sample({55, 2, 5}, hit));
  floor->gameObject().SetActive(false);
  EXPECT_FALSE(Sample({55, 2, 5}, hit));
  // Made active again first, so that the miss below is caused by the destruction and not by the
  // inactive object.
  floor->gameObject().SetActive(true);
  engine::Destroy(floor->gameObject());
  // The test allows one frame for the destruction to take effect; the area count then shows the
  // area has left the world and is not just skipped by sampling.
  engine.Frame();
  EXPECT_FALSE(Sample({55, 2, 5}, hit));
  EXPECT_EQ(engine::NavigationModule::Get().World().AreaCount(), 0u);
}

TEST_F(NavComponents, TwoTouchingFloorsMakeOneWalk) {
  Floor({0, 0, 0});
  // The first floor ends at z 10 and this one spans z 10 to 30, so their whole edges coincide.
  Floor({0, 0, 20});  // edge to edge along z
  auto agent = Agent({0, 0, -8});
  ASSERT_TRUE(agent->SetDestination({3, 0, 27}));
  // A path dropped on the way would also end this wait, which is why the position is checked next.
  ASSERT_TRUE(engine.RunUntil([&] { return !agent->hasPath(); }, 10.0));
  EXPECT_LT(glm::length(agent->transform().position() - glm::vec3(3, 0, 27)), 1e-3f);
}

TEST_F(NavComponents, AnAgentOffEveryAreaIsInertAndWarns) {
  Floor();
  // The floor ends at x 10, leaving the agent 30 units out of reach.
  auto agent = Agent({40, 0, 0});
  engine.Frame();  // the placement is tried again when it starts
  EXPECT_TRUE(LoggedWarning("NavMeshAgent on Walker"));
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
  engine.RunFrames(20);
  EXPECT_EQ(agent->transform().position(), glm::vec3(40, 0, 0));
  EXPECT_EQ(agent->velocity(), glm::vec3(0.f));
  // Warping it onto the floor brings it to life.
  EXPECT_TRUE(agent->Warp({1, 0, 1}));
  EXPECT_TRUE(agent->SetDestination({5, 0, 5}));
}

TEST_F(NavComponents, AnAgentBuiltBeforeItsFloorIsPlacedWhenItStarts) {
  Ref<NavMeshAgent> agent;
  {
    // Agent and floor are both built before the next frame, so the agent starts with the floor
    // already there.
    engine::Engine::BuildScope scope;
    agent = Agent({2, 0.5f, 2});  // enabled before the floor exists
    Floor();
  }
  engine.Frame();
  // The failed placement on enabling must stay silent, since the later one succeeds.
  EXPECT_FALSE(LoggedWarning("NavMeshAgent"));
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_EQ(agent->transform().position(), glm::vec3(2, 0, 2));
}

TEST_F(NavComponents, BadDestinationsAreRefused) {
  Floor();
  Floor({100, 0, 0});  // an island
  auto agent = Agent({0, 0, 0});
  EXPECT_FALSE(agent->SetDestination({NAN, 0, 0}));
  EXPECT_FALSE(agent->SetDestination({INFINITY, 0, 0}));
  EXPECT_FALSE(agent->SetDestination({100, 0, 0}));
  EXPECT_FALSE(agent->hasPath());
  // A refusal leaves the agent usable: the next good destination is taken.
  EXPECT_TRUE(agent->SetDestination({4, 0, 0}));
  agent->ResetPath();
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->Warp({NAN, 0, 0}));
}

TEST_F(NavComponents, MovingTheObjectKeepsTheDestinationAndStoppingBrakes) {
  Floor();
  auto agent = Agent({-8, 0, 0});
  ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
  engine.RunFrames(10);
  agent->transform().SetPosition({-8, 0, 6});  // someone else moved it
  engine.Frame();
  EXPECT_TRUE(agent->hasPath());
  // The agent has to carry on from z 6 and not jump back to its old line at z 0; the tolerance of
  // 0.2 leaves room for one frame of walking towards the goal.
  EXPECT_NEAR(agent->transform().position().z, 6.f, 0.2f);
  agent->isStopped = true;
  // Braking from the top speed of 5 at 20 per second squared takes a quarter of a second at most.
  engine.RunFrames(60);
  EXPECT_EQ(agent->velocity(), glm::vec3(0.f));
  EXPECT_TRUE(agent->hasPath());
  agent->isStopped = false;
  // Clearing isStopped is enough to resume; no new destination is given, so this also proves the
  // old goal was kept through the move and the stop.
  ASSERT_TRUE(engine.RunUntil([&] { return !agent->hasPath(); }, 10.0));
  EXPECT_LT(glm::length(agent->transform().position() - glm::vec3(8, 0, 0)), 1e-3f);
}

TEST_F(NavComponents, ADisabledAgentDropsItsPathAndStaysPut) {
  Floor();
  auto agent = Agent({0, 0, 0});
  ASSERT_TRUE(agent->SetDestination({8, 0, 8}));
  engine.RunFrames(5);
  agent->SetEnabled(false);
  // Taken after disabling, so any later movement would come from the disabled agent.
  const glm::vec3 at = agent->transform().position();
  engine.RunFrames(10);
  EXPECT_EQ(agent->transform().position(), at);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->SetDestination({8, 0, 8}));
  agent->SetEnabled(true);
  // Enabling alone must place the agent again, with no warp needed before a destination is
  // accepted.
  EXPECT_TRUE(agent->SetDestination({8, 0, 8}));
}

}  // namespace
