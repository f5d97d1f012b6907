// The lane base: the trigger's dispatch, the jump to the lane's end, the release and the
// zone count, the floor's posture, the spline mover and hooks of destroyed owners.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/guarded_hook.h"
#include "gameplay/lanes/move_along_spline.h"
#include "gameplay/lanes/move_bridge_trigger.h"
#include "gameplay/lanes/vehicle_animation_event.h"
#include "platform/engine/spline/spline_components.h"
#include "tests/gameplay/lanes/stand_in_racers.h"

using namespace engine;
using namespace lanes_test;

namespace {

class RecordingTrigger : public BridgeTrigger {
 public:
  int ballEnter = 0, ballStay = 0, ballExit = 0, bodyEnter = 0, bodyStay = 0, bodyExit = 0;
  void OnTriggerSnowballEnter() override { ++ballEnter; }
  void OnTriggerSnowballStay() override { ++ballStay; }
  void OnTriggerSnowballExit() override { ++ballExit; }
  void OnTriggerPlayerEnter() override { ++bodyEnter; }
  void OnTriggerPlayerStay() override { ++bodyStay; }
  void OnTriggerPlayerExit() override { ++bodyExit; }
};

class LaneBase : public LaneFixture {
 protected:
  // T may be any trigger type, so the same set-up serves the plain base, the recording one and the
  // floor. The trigger answers to the racer whose ID equals `id`, unless a test turns CareID off.
  template <class T = BridgeTrigger>
  Ref<T> MakeTrigger(int id, glm::vec3 at = glm::vec3(0.f)) {
    auto o = GameObject::Create("Trigger");
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>()->isTrigger = true;
    auto t = o->AddComponent<T>();
    t->ID = id;
    return t;
  }
};

TEST_F(LaneBase, DispatchFollowsLayerIdAndCareId) {
  struct Case {
    const char* what;
    int layer;  // of the entering collider
    int racerId;
    bool careId;
    int ballEnter, bodyEnter;
  };
  // The trigger's ID is 2 in every row. A ball or body layer is accepted if the racer's ID is also
  // 2 or if CareID is off; the last two rows show that any other layer is refused even when the ID
  // matches.
  const Case cases[] = {
      {"own ball", Layers::Snowball, 2, true, 1, 0},
      {"other ball, lane cares", Layers::Snowball, 3, true, 0, 0},
      {"other ball, lane does not care", Layers::Snowball, 3, false, 1, 0},
      {"own human body", Layers::Player, 2, true, 0, 1},
      {"own bot body", Layers::Enemy, 2, true, 0, 1},
      {"other body, lane cares", Layers::Enemy, 4, true, 0, 0},
      {"other body, lane does not care", Layers::Player, 4, false, 0, 1},
      {"another layer", Layers::Default, 2, true, 0, 0},
      {"the ground", Layers::SnowGround, 2, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto racer = MakeRacer(c.racerId, c.layer == Layers::Enemy);
    auto t = MakeTrigger<RecordingTrigger>(2);
    t->CareID = c.careId;
    // Every row that is not about the ball uses the racer's body, and the next line puts that body
    // on the row's layer. That is how a Default or SnowGround contact is made.
    Collider& other = c.layer == Layers::Snowball ? *racer->ball->collider : *racer->body;
    other.gameObject().SetLayer(c.layer);
    t->OnTriggerEnter(other);
    EXPECT_EQ(t->ballEnter, c.ballEnter);
    EXPECT_EQ(t->bodyEnter, c.bodyEnter);
    const bool accepted = c.ballEnter + c.bodyEnter > 0;
    // A refused contact must leave the trigger without this racer and his ball, since the later
    // hooks work on whatever is stored here.
    EXPECT_EQ(t->player == racer, accepted);
    EXPECT_EQ(t->ball == racer->ball, accepted);
    t->OnTriggerStay(other);
    t->OnTriggerExit(other);
    // Stay and exit are sent in every row; after a refused enter they must not reach any hook.
    EXPECT_EQ(t->ballStay + t->bodyStay, accepted ? 1 : 0);
    EXPECT_EQ(t->ballExit + t->bodyExit, accepted ? 1 : 0);
    if (c.ballEnter) {
      EXPECT_FALSE(t->ball);  // leaving clears the ball
    }
  }
}

TEST_F(LaneBase, OnlyTheAcceptedCollidersAreFollowed) {
  auto own = MakeRacer(1, true);
  auto other = MakeRacer(2, true);
  auto t = MakeTrigger<RecordingTrigger>(1);
  t->OnTriggerEnter(*own->ball->collider);
  // The other racer's ball has the right layer but never entered, so neither its stay nor its exit
  // may pass as the stored ball's.
  t->OnTriggerStay(*other->ball->collider);
  t->OnTriggerExit(*other->ball->collider);
  t->OnTriggerStay(*own->body);  // the body never entered
  EXPECT_EQ(t->ballStay + t->ballExit + t->bodyStay, 0);
  // The foreign exit must not have cleared the ball that is still inside.
  EXPECT_TRUE(t->ball == own->ball);
}

TEST_F(LaneBase, ABallWithoutOwnerKeepsThePlayer) {
  auto racer = MakeRacer(1, true);
  auto t = MakeTrigger<RecordingTrigger>(1);
  t->OnTriggerEnter(*racer->body);
  auto stray = MakeRacer(1, true);
  // The ball keeps a matching ID but has no owner, so the trigger can take the ball but finds no
  // racer through it.
  stray->ball->owner = nullptr;
  t->OnTriggerEnter(*stray->ball->collider);
  EXPECT_TRUE(t->ball == stray->ball);
  // The racer stored by the body contact must survive, or the lane would lose the one it has to
  // release.
  EXPECT_TRUE(t->player == racer);
}

// Frames from the jump until the trigger is gone.
int FramesUntilGone(Engine& engine, const Ref<BridgeTrigger>& t, int cap = 600) {
  // A reference to a destroyed object tests as false, which is how the end of the jump is seen.
  // Counting starts at 1, so a trigger gone after the first frame gives 1.
  for (int i = 1; i <= cap; ++i) {
    engine.Frame();
    if (!t) return i;
  }
  // The cap was reached, 10 s at 60 frames a second. The value -1 is more than one frame away from
  // any expected count, so the caller's comparison fails.
  return -1;
}

TEST_F(LaneBase, JumpOffTakesDistanceOverSpeedTimesPosture) {
  struct Case {
    bool bot;
    MoveType posture;
    float distance;
    float seconds;
  };
  // In the normal posture the human covers 6 units a second and a bot 5. The other postures used
  // here multiply that by 1.5: the human on RollTop makes 9 units in 1 s, a bot on Slide 7.5 in 1
  // s, and the human on SlideBalance 4.5 in 0.5 s. The last row has no distance, so the jump must
  // end at once without dividing into nonsense.
  const Case cases[] = {
      {false, MoveType::Normal, 6.f, 1.f},       {true, MoveType::Normal, 5.f, 1.f},
      {false, MoveType::RollTop, 9.f, 1.f},      {true, MoveType::Slide, 7.5f, 1.f},
      {false, MoveType::SlideBalance, 4.5f, 0.5f}, {true, MoveType::Normal, 0.f, 0.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bot ? "bot " : "human ") + std::to_string(static_cast<int>(c.posture)) + " over " +
                 std::to_string(c.distance));
    EXPECT_FLOAT_EQ(BridgeTrigger::JumpSpeed(*MakeRacer(1, c.bot), c.posture) * c.seconds, c.distance);
    auto racer = MakeRacer(1, c.bot, {0.f, 50.f, 0.f});  // far above any ground
    racer->moveType = c.posture;
    auto t = MakeTrigger(1, {0.f, 50.f, 0.f});
    auto end = GameObject::Create("End");
    end->transform().SetPosition({0.f, 50.f, c.distance});
    // The jump ends at this transform. It lies at the racer's own height, so the distance is
    // purely along z.
    t->playerTarget = end->transform().Self<Transform>();
    t->OnTriggerEnter(*racer->body);
    t->AddForceToPlayer(0.f);
    // These three are checked before any frame runs: the racer is taken out of his own control
    // within the call itself.
    EXPECT_FALSE(racer->canMove);
    EXPECT_TRUE(racer->jump);
    EXPECT_TRUE(racer->forceRun);
    const int frames = FramesUntilGone(engine_, t);
    // Half a second gives 30 frames and no time gives 1, because a frame must pass before the end
    // is seen. The small amount taken off keeps a float product just above 60 from being rounded
    // up to 61.
    const int expected = std::max(1, static_cast<int>(std::ceil(c.seconds * 60.f - 1e-3f)));
    EXPECT_NEAR(frames, expected, 1);
    EXPECT_NEAR(racer->transform().position().z, c.distance, 1e-3f);
    // From here on the release must have undone all that the jump changed, or the racer would stay
    // stuck in it.
    EXPECT_TRUE(racer->canMove);
    EXPECT_FALSE(racer->jump);
    EXPECT_FALSE(racer->forceRun);
    EXPECT_TRUE(racer->controller);
    EXPECT_TRUE(racer->ball->colliderOn);
    // The release sets a bot going again through its init call; the human gets none.
    EXPECT_EQ(racer->initCalls, c.bot ? 1 : 0);
  }
}

TEST_F(LaneBase, ReleaseOverSnowCountsAZoneForTheHumanOnly) {
  auto ground = GameObject::Create("Ground");
  ground->SetLayer(Layers::SnowGround);
  auto box = ground->AddComponent<BoxCollider>();
  // Centre -0.5 and height 1 put the top of the box at y = 0, just under racers who stand at 0.1.
  box->center = {0.f, -0.5f, 0.f};
  box->size = {40.f, 1.f, 40.f};
  auto gm = GameManager::Instance();
  gm->currentZone = 1;
  // The bot goes first: had his release counted, the zone would be 3 after the human's instead of
  // 2.
  for (bool bot : {true, false}) {
    auto racer = MakeRacer(bot ? 3 : 0, bot, {0.f, 0.1f, 0.f});
    auto t = MakeTrigger(racer->ID);
    t->OnTriggerEnter(*racer->body);
    // Releases the racer without a jump, so the check for snow happens right where he stands.
    t->OnDone();
    engine_.Frame();
    EXPECT_FALSE(t);  // a lane carries its racer once
  }
  EXPECT_EQ(gm->currentZone, 2);
  EXPECT_TRUE(Logged("GAME_PASS_LEVEL_1_2"));
  // Without snow below, nothing is counted.
  auto racer = MakeRacer(0, false, {0.f, 5.f, 0.f});
  auto t = MakeTrigger(0);
  t->OnTriggerEnter(*racer->body);
  // The box is still in the scene, but its top is 5 units under the racer, too far for the release
  // to count it.
  t->OnDone();
  EXPECT_EQ(gm->currentZone, 2);
}

TEST_F(LaneBase, AJumpWhoseTriggerIsGoneDoesNothingWhenItEnds) {
  auto racer = MakeRacer(0, false, {0.f, 50.f, 0.f});
  auto t = MakeTrigger(0, {0.f, 50.f, 0.f});
  auto end = GameObject::Create("End");
  end->transform().SetPosition({0.f, 50.f, 3.f});
  t->playerTarget = end->transform().Self<Transform>();
  t->OnTriggerEnter(*racer->body);
  t->AddForceToPlayer(0.f);
  // Destroyed while the racer is still in the air, so the end of the jump finds no trigger.
  Destroy(t->gameObject());
  // Three units at 6 a second take 30 frames, so 60 go well past the moment the jump would have
  // ended.
  engine_.RunFrames(60);
  EXPECT_FALSE(racer->canMove);  // never released by a dead lane
  for (auto& e : engine_.log().entries()) if (e.level == LogLevel::Error) ADD_FAILURE() << e.message;
}

TEST_F(LaneBase, TheLaneBodyBindsItsRideAndAHookOfADeadLaneIsSilent) {
  struct Ride : Bridge {
    int rides = 0;
    void OnTriggerAction(Ref<Player>) override { ++rides; }
  };
  auto lane = GameObject::Create("Lane")->AddComponent<Ride>();
  // The trigger must be set before the frame below, in which the lane's start step binds its own
  // method to the trigger's action.
  lane->trigger = MakeTrigger(0);
  engine_.Frame();
  // A copy of the action, which can still be called once the lane is destroyed.
  auto action = lane->trigger->OnTriggerAction;
  ASSERT_TRUE(action);
  action(nullptr);
  EXPECT_EQ(lane->rides, 1);
  Destroy(lane->gameObject());
  engine_.Frame();
  action(nullptr);  // no use of the destroyed lane

  auto owner = GameObject::Create("Owner")->AddComponent<RecordingTrigger>();
  int fired = 0;
  auto vehicle = GameObject::Create("Vehicle")->AddComponent<VehicleAnimationEvent>();
  // The wrapper ties the function to its owner's life: a call runs it while the owner exists and
  // does nothing afterwards.
  vehicle->OnShootAction = OwnedHook(owner, std::function<void()>([&fired] { ++fired; }));
  vehicle->OnShoot();
  vehicle->OnShootDone();  // none set
  Destroy(owner->gameObject());
  engine_.Frame();
  vehicle->OnShoot();
  // Of the two shots, the one after the owner's destruction did not reach the counter.
  EXPECT_EQ(fired, 1);
}

TEST_F(LaneBase, FloorSetsThePostureWhileTheRacerWalksIt) {
  auto racer = MakeRacer(1, true, {3.f, 0.f, 0.f});
  auto floor = MakeTrigger<MoveBridgeTrigger>(1, {1.5f, 0.f, 0.f});
  floor->moveType = MoveType::RollTop;
  floor->slideType = MoveType::Slide;
  // Below the appear size the ball cannot carry a rolling posture, so the floor's slide type
  // applies instead of its move type.
  racer->ball->size = 0.1f;  // too small: slides
  floor->OnTriggerEnter(*racer->body);
  EXPECT_TRUE(racer->moveOnBridge);
  EXPECT_FLOAT_EQ(racer->transform().position().x, 1.5f);  // lined up with the lane
  floor->OnTriggerStay(*racer->body);
  EXPECT_EQ(racer->moveType, MoveType::Slide);
  floor->OnTriggerEnter(*racer->ball->collider);
  floor->OnTriggerStay(*racer->ball->collider);
  // Contact of the ball alone does not change the posture; its size decides.
  EXPECT_EQ(racer->moveType, MoveType::Slide);
  racer->ball->size = 0.2f;  // reaches the appear size: the move type, once, then updates
  floor->OnTriggerStay(*racer->ball->collider);
  floor->OnTriggerStay(*racer->ball->collider);
  EXPECT_EQ(racer->moveType, MoveType::RollTop);
  // One call for each stay with the grown ball, and none from the earlier stays with the small
  // one.
  EXPECT_EQ(racer->updateMoveTypeCalls, 2);
  floor->OnTriggerExit(*racer->ball->collider);
  EXPECT_EQ(racer->moveType, MoveType::Normal);
  // The body is still on the floor, so the record of this visitor must remain after the ball has
  // left.
  ASSERT_TRUE(floor->VisitorOf(*racer));
  EXPECT_FALSE(floor->VisitorOf(*racer)->changeMoveType);
  floor->OnTriggerExit(*racer->body);
  EXPECT_FALSE(racer->moveOnBridge);
  EXPECT_FALSE(floor->VisitorOf(*racer));  // all of him has left
  // Entering in another posture shows the slide emoji.
  racer->moveType = MoveType::Slide;
  floor->OnTriggerEnter(*racer->body);
  ASSERT_FALSE(racer->emojis.empty());
  EXPECT_EQ(racer->emojis.back(), Emoji::SlideOrFreeFall);
}

TEST_F(LaneBase, AFloorSharedByTwoRacersFollowsEachOnHisOwn) {
  // The ladder's floor takes any racer; the one who leaves first must not stay on it.
  auto first = MakeRacer(0, false, {1.f, 0.f, 0.f});
  auto second = MakeRacer(2, true, {2.f, 0.f, 0.f});
  auto floor = MakeTrigger<MoveBridgeTrigger>(0, {1.5f, 0.f, 0.f});
  floor->CareID = false;
  floor->moveType = MoveType::RollTop;
  // Both racers are inside before either of them stays or leaves, so a floor with room for one
  // racer would forget the first.
  for (auto* r : {&first, &second}) {
    floor->OnTriggerEnter(*(*r)->body);
    floor->OnTriggerEnter(*(*r)->ball->collider);
  }
  EXPECT_TRUE(first->moveOnBridge);
  EXPECT_TRUE(second->moveOnBridge);
  floor->OnTriggerStay(*first->ball->collider);  // the first one's ball takes his posture
  EXPECT_EQ(first->moveType, MoveType::RollTop);
  EXPECT_EQ(second->moveType, MoveType::Normal);

  // The ball leaves before the body; once both are out, his record goes and the other racer's
  // stays.
  floor->OnTriggerExit(*first->ball->collider);
  floor->OnTriggerExit(*first->body);
  EXPECT_FALSE(first->moveOnBridge);  // his sideways steering is his again
  EXPECT_EQ(first->moveType, MoveType::Normal);
  EXPECT_FALSE(floor->VisitorOf(*first));
  EXPECT_TRUE(second->moveOnBridge);  // the other one is still on the floor
  floor->OnTriggerStay(*second->ball->collider);
  EXPECT_EQ(second->moveType, MoveType::RollTop);
  EXPECT_EQ(second->updateMoveTypeCalls, 1);
  // The second racer's contact must not have been credited to the first.
  EXPECT_EQ(first->updateMoveTypeCalls, 1);
  // Contacts of the one who left are no longer followed.
  floor->OnTriggerStay(*first->ball->collider);
  EXPECT_EQ(first->updateMoveTypeCalls, 1);
  // His ball never left, yet the body's exit alone is enough to take him off the floor.
  floor->OnTriggerExit(*second->body);
  EXPECT_FALSE(second->moveOnBridge);
}

// ---- spline mover ----

class SplineMover : public LaneFixture {
 protected:
  // Builds a path from the knots and a rider on it. The rider needs a frame before Play, so that
  // its start step can measure the spline.
  Ref<MoveAlongeSpline> Mover(std::vector<BezierKnot> knots) {
    auto holder = GameObject::Create("Path")->AddComponent<SplineContainerComponent>();
    holder->Spline() = Spline(std::move(knots));
    auto mover = GameObject::Create("Rider")->AddComponent<MoveAlongeSpline>();
    mover->spline = holder;
    // A flat curve gives the same value wherever it is read, so it adds no variation to the ride.
    mover->curve = AnimationCurve::Constant(0.f, 10.f, 0.9f);
    return mover;
  }
  // A zero-length direction that is normalised gives NaN, and NaN spreads silently through a
  // transform; these two overloads catch it in a place or a rotation.
  static bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
  static bool Finite(glm::quat q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }
};

TEST_F(SplineMover, RideLastsMoveTimeAndEndsOncePerPlay) {
  auto mover = Mover({BezierKnot({0.f, 0.f, 0.f}), BezierKnot({0.f, 0.f, 12.f})});
  int done = 0, updates = 0;
  mover->OnDone = [&done] { ++done; };
  mover->Updated = [&updates](glm::vec3, glm::quat) { ++updates; };
  engine_.Frame();
  // The length is measured in the start step: two knots 12 units apart on z.
  EXPECT_FLOAT_EQ(mover->splineLength, 12.f);
  mover->Play();
  // Still riding at 3.9 s and done by 4.2 s, which brackets the ride time without depending on the
  // exact frame.
  engine_.RunFor(3.9);
  EXPECT_EQ(done, 0);
  engine_.RunFor(0.3);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(mover->isMoving);
  EXPECT_NEAR(mover->transform().position().z, 12.f, 1e-3f);
  // An extra second at rest shows that the end is not signalled again in later frames.
  engine_.RunFor(1.0);
  EXPECT_EQ(done, 1);
  const int moving = updates;
  // The callbacks stay set between plays, so the second ride raises both counters further.
  mover->Play();  // again from the start
  engine_.RunFor(4.2);
  EXPECT_EQ(done, 2);
  EXPECT_GT(updates, moving);
}

TEST_F(SplineMover, DegenerateSplinesGiveFinitePlaces) {
  // A quaternion of four zeros has no length and cannot be normalised to a rotation.
  const glm::quat zero(0.f, 0.f, 0.f, 0.f);
  struct Case {
    const char* what;
    std::vector<BezierKnot> knots;
  };
  // Each row takes away something a mover divides by or looks along: knots, length, a valid
  // rotation, or a forward direction that differs from up.
  const Case cases[] = {
      {"no knots", {}},
      {"one knot", {BezierKnot({1.f, 2.f, 3.f})}},
      {"two knots on one point", {BezierKnot({1.f, 0.f, 0.f}), BezierKnot({1.f, 0.f, 0.f})}},
      {"all-zero rotations", {BezierKnot({0.f, 0.f, 0.f}, {}, {}, zero), BezierKnot({0.f, 0.f, 5.f}, {}, {}, zero)}},
      {"straight up", {BezierKnot({0.f, 0.f, 0.f}), BezierKnot({0.f, 5.f, 0.f})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto mover = Mover(c.knots);
    int done = 0;
    mover->OnDone = [&done] { ++done; };
    engine_.Frame();
    mover->Play();
    // The limit of 400 frames is about 6.7 s, more than a ride of the default time needs, so a
    // mover that never stops fails the count below instead of hanging the test.
    for (int i = 0; i < 400 && mover->isMoving; ++i) {
      engine_.Frame();
      ASSERT_TRUE(Finite(mover->transform().position()));
      ASSERT_TRUE(Finite(mover->transform().rotation()));
    }
    // Even a path with nothing to travel must signal its end, because a lane waits for that signal
    // to release its racer.
    EXPECT_EQ(done, 1);
    engine_.RunFrames(3);
    EXPECT_EQ(done, 1);
  }
}

}  // namespace
