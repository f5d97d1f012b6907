// What every ride kind builds on: a ride's steps run once each and in order, the take-over
// happens once, and a spline mover with no path or no time still ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/bridge_trigger.h"
#include "gameplay/lanes/move_along_spline.h"
#include "platform/engine/spline/spline_components.h"
#include "tests/gameplay/lanes/stand_in_racers.h"

using namespace engine;
using namespace lanes_test;

namespace {

// Fixture for the ride-step tests; it adds a trigger already linked to a racer, and each test
// decides when to call Begin.
class RideProtocol : public LaneFixture {
 protected:
  // Calls OnTriggerEnter directly with the racer's body, so no physics step is needed to register
  // him. The IDs are matched first, because the trigger is entered as that racer's own.
  Ref<BridgeTrigger> Trigger(const Ref<StandInRacer>& racer) {
    auto o = GameObject::Create("Trigger");
    o->AddComponent<BoxCollider>()->isTrigger = true;
    auto t = o->AddComponent<BridgeTrigger>();
    t->ID = racer->ID;
    t->OnTriggerEnter(*racer->body);
    return t;
  }
};

// A step callback runs only when its number is the one due. Here two() is ignored while step 1 is
// due, the first one() moves the ride on to step 2, and repeats find their number already past.
// After step 2 has run, rideStep is 3, one beyond the last step.
TEST_F(RideProtocol, StepsRunOnceEachAndInOrder) {
  auto racer = MakeRacer(1, true);
  auto t = Trigger(racer);
  std::vector<std::string> ran;
  auto one = t->Step(1, [&] { ran.push_back("one"); });
  auto two = t->Step(2, [&] { ran.push_back("two"); });
  one();  // before the take-over
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(t->Begin());
  EXPECT_FALSE(t->Begin());  // taken over once
  // Joined with || so that a single part left on, be it walking, the controller or the ball's
  // collider, fails the check.
  EXPECT_FALSE(racer->walk || racer->controller || racer->ball->colliderOn);
  two();  // too early
  one();
  one();  // again
  two();
  two();
  EXPECT_EQ(ran, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(t->rideStep, 3);
}

TEST_F(RideProtocol, StepsOfAGoneTriggerOrRacerDoNothing) {
  for (const bool racerGone : {false, true}) {
    SCOPED_TRACE(racerGone ? "racer destroyed" : "trigger destroyed");
    auto racer = MakeRacer(2, false);
    auto t = Trigger(racer);
    ASSERT_TRUE(t->Begin());
    int ran = 0;
    // The callback is made while trigger and racer both exist, so it has to notice by itself that
    // one has since gone.
    auto step = t->Step(1, [&] { ++ran; });
    Destroy(racerGone ? racer->gameObject() : t->gameObject());
    // Gives the engine a frame to process the destruction before the callback is called.
    engine_.Frame();
    step();
    EXPECT_EQ(ran, 0);
  }
}

TEST_F(RideProtocol, AStepMadeForOneRacerDoesNotRunForAnother) {
  auto first = MakeRacer(3, true);
  auto t = Trigger(first);
  ASSERT_TRUE(t->Begin());
  int ran = 0;
  auto step = t->Step(1, [&] { ++ran; });
  // The newcomer has the same ID, 3, so comparing IDs would let the step run; it has to be tied to
  // the racer object itself.
  t->player = MakeRacer(3, true);  // someone else in the trigger's racer field
  step();
  EXPECT_EQ(ran, 0);
}

class DegenerateMover : public LaneFixture {};

TEST_F(DegenerateMover, EndsOnItsFirstFrame) {
  struct Case {
    const char* what;
    std::vector<glm::vec3> knots;  // none: no spline at all
    float moveTime, curveAverage;
    bool degenerate;
  };
  // Each degenerate row spoils one input and keeps the others usable, so a failure points to a
  // single condition.
  const Case cases[] = {
      {"no spline", {}, 4.f, 0.9f, true},
      {"one knot", {{0, 0, 0}}, 4.f, 0.9f, true},
      {"all knots in one place", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 4.f, 0.9f, true},
      {"no time", {{0, 0, 0}, {0, 0, 10}}, 0.f, 0.9f, true},
      {"negative time", {{0, 0, 0}, {0, 0, 10}}, -2.f, 0.9f, true},
      {"no curve average", {{0, 0, 0}, {0, 0, 10}}, 4.f, 0.f, true},
      {"a path", {{0, 0, 0}, {0, 0, 10}}, 4.f, 0.9f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto o = GameObject::Create("Vehicle");
    auto mover = o->AddComponent<MoveAlongeSpline>();
    // With no knots the mover's spline stays unset, which is a different case from a spline
    // holding too few knots.
    if (!c.knots.empty()) {
      auto path = GameObject::Create("Path")->AddComponent<SplineContainerComponent>();
      for (const auto& k : c.knots) path->Spline().Add(BezierKnot(k));
      mover->spline = path;
    }
    mover->MoveTime = c.moveTime;
    mover->curveAverage = c.curveAverage;
    int done = 0;
    mover->OnDone = [&] { ++done; };
    EXPECT_EQ(mover->Degenerate(), c.degenerate);
    mover->Play();
    mover->Step(1.f / 60.f);
    EXPECT_EQ(done, c.degenerate ? 1 : 0);
    // 300 steps of 1/60 s give 5 s, enough for the 4 s path, and the cap stops a mover that never
    // ends from hanging the test. A degenerate mover skips the loop, so the count after it also
    // shows that OnDone fired just once.
    for (int i = 0; i < 300 && mover->isMoving; ++i) mover->Step(1.f / 60.f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mover->isMoving);
  }
}

TEST_F(DegenerateMover, PutsTheVehicleAtTheLanesEnd) {
  for (const bool degenerate : {true, false}) {
    auto lane = GameObject::Create("Lane");
    auto body = lane->AddComponent<Bridge>();
    auto end = GameObject::Create("PlayerTarget", &lane->transform());
    end->transform().SetPosition({3.f, 0.1f, 12.f});
    body->playerTarget = end->transform().Self<Transform>();
    auto vehicle = GameObject::Create("Vehicle", &lane->transform());
    vehicle->transform().SetPosition({3.f, 2.f, -6.f});
    auto mover = vehicle->AddComponent<MoveAlongeSpline>();
    // MoveTime and curveAverage keep their defaults in both passes, so the missing spline alone
    // makes the mover degenerate.
    if (!degenerate) {
      auto path = GameObject::Create("Path")->AddComponent<SplineContainerComponent>();
      path->Spline().Add(BezierKnot({3.f, 2.f, -6.f}));
      path->Spline().Add(BezierKnot({3.f, 0.1f, 12.f}));
      mover->spline = path;
    }
    // The mover is never played, so any change of position comes from this call: a degenerate one
    // jumps from z -6 to the target at z 12, one with a path stays put.
    body->EndAtLaneEnd(*mover);
    EXPECT_EQ(vehicle->transform().position(),
              degenerate ? glm::vec3(3.f, 0.1f, 12.f) : glm::vec3(3.f, 2.f, -6.f));
  }
}

}  // namespace
