// The cannon, the trampoline, the mine cart and the elevator as the shipped blocks build
// them, with the game's racers and their animations: a racer taken over at his lane's
// trigger goes through the ride's steps in order, with the ride's times, and lands on the
// next block; and the rides end quietly when what they wait for is gone or comes late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/constants/string_const.h"
#include "gameplay/animation/animation_event.h"
#include "gameplay/animation/player_animation.h"
#include "gameplay/lanes/coal_truck_bridge.h"
#include "gameplay/lanes/elevator_bridge.h"
#include "gameplay/lanes/launch_bridges.h"
#include "gameplay/lanes/move_along_spline.h"
#include "gameplay/map/mesh_part.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/camera/virtual_camera.h"
#include "platform/engine/haptics/haptics.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/spline/spline_components.h"
#include "tests/gameplay/lanes/ride_world.h"
#include "tests/support/log_watch.h"

using engine::Ref;
using engine::Transform;
using ride_test::RideWorld;
using ride_test::Timeline;

namespace {

// Runs whole rides on the shipped blocks and watches them from outside. A test opens a block, puts
// a racer into his lane's trigger, and steps the race until the trigger is gone and he can move
// again. Timeline notes when each watched condition first holds, so the order and the spacing of
// the stages can be compared with a table. Later tests disturb a ride by destroying its racer or
// lane, sending events at the wrong moment or spoiling its path. Opening a block replaces the
// lanes, so references to them must be fetched again afterwards.
constexpr double kFrames3 = 3.0 / 60.0;  // what the frame phases add to a time
// Any negative value works as the mark, since the time check skips every stage whose time is below
// nought.
constexpr double kContent = -1.0;        // a time the block or the clip sets, not the ride

// The time of a ride's first stage is not checked, because there is no stage before it to measure
// from.
struct Stage {
  const char* name;
  double after;  // seconds after the stage before; kContent: not fixed by the ride
};

// One row of the table: what to open, who rides, and what must be seen. The seat is a path looked
// up under the lane's transform, so it must match the names in the block.
struct RideCase {
  const char* what;
  const char* file;
  const char* ride;  // as the account names it
  int racer;         // 0 the human, 1 a bot
  const char* seat;  // where the racer sits before the ride proper, from the lane
  std::vector<Stage> stages;
  bool landing;      // a landing (haptic for the human, landing sound), not a jump-off
};

// Built once, on the first call, and then shared, so callers may keep references to its rows.
const std::vector<RideCase>& Cases() {
  static const std::vector<RideCase> cases = [] {
    // The cannon takes the racer over and starts his jump in the same moment, and he is in the
    // barrel 0.4 s later. When the shot comes is up to the clip.
    const std::vector<Stage> cannon = {{"takeOver", 0}, {"jumpStart", 0}, {"seated", 0.4}, {"ride", kContent},
                                       {"landed", kContent}};
    const std::vector<Stage> trampoline = {{"takeOver", 0}, {"jumpStart", kContent}, {"seated", 0.25},
                                           {"ride", kContent}, {"landed", kContent}};
    const std::vector<Stage> cart = {{"takeOver", 0},   {"jumpStart", kContent}, {"seated", 0.5},
                                     {"ride", kContent}, {"cartOut", kContent},  {"landed", kContent}};
    // The elevator has no jump in: he is seated at once. From the start of the climb it takes 2.5
    // s to the top and another 0.2 s until the door is open.
    const std::vector<Stage> elevator = {{"takeOver", 0}, {"seated", 0},        {"ride", kContent}, {"top", 2.5},
                                         {"doorOpen", 0.2}, {"jumpOff", kContent}, {"landed", kContent}};
    return std::vector<RideCase>{
        {"cannon, human", "block_001_cannon.json", "cannon", 0, "Cannon/Cylinder", cannon, true},
        {"cannon, bot", "block_001_cannon.json", "cannon", 1, "Cannon/Cylinder", cannon, true},
        {"trampoline, human", "block_002_trampoline.json", "trampoline", 0, "Trampoline/JumpPos", trampoline, true},
        {"trampoline, bot", "block_002_trampoline.json", "trampoline", 1, "Trampoline/JumpPos", trampoline, true},
        {"mine cart, human", "block_003_mine_cart.json", "mine cart", 0, "TargetTruckPos", cart, true},
        {"mine cart, bot", "block_003_mine_cart.json", "mine cart", 1, "TargetTruckPos", cart, true},
        {"elevator, human", "block_004_elevator.json", "elevator", 0, "Shaft/Cabin/Trigger", elevator, false},
        {"elevator, bot", "block_004_elevator.json", "elevator", 1, "Shaft/Cabin/Trigger", elevator, false},
    };
  }();
  return cases;
}

// Adds to the ride world a set of watched stages that fits all four rides, and a count of the
// light haptics.
class LaunchCartRides : public RideWorld {
 protected:
  // The stages of a ride on lane `id`, as they can be seen from outside.
  void WatchStages(Timeline& line, int id, const RideCase& c) {
    // The watchers keep references to this lane, its racer and the timeline, so all three must
    // outlive the run.
    Bridge& lane = Lane(id);
    Transform& racer = Racer(id).transform();
    Ref<Transform> seat = lane.transform().Find(c.seat);
    Ref<Transform> cabin = lane.transform().Find("Shaft/Cabin");
    Ref<Transform> door = lane.transform().Find("Shaft/Cabin/Door");
    Ref<Transform> vehicle = lane.vehicle;
    Ref<Transform> cart = lane.transform().Find("Vehicle/Cart");
    // Shared by two watchers and still needed after this method returns, hence on the heap.
    auto from = std::make_shared<glm::vec3>();
    auto animator = Racer(id).playerAnimation()->animator;
    // The racer's place is stored in the step in which he loses control; the next watcher measures
    // from it.
    line.Watch("takeOver", [this, id, from, &racer] {
      if (CanMove(id)) return false;
      *from = racer.position();
      return true;
    });
    // A takeover alone does not move him. Being more than 0.02 units away from the stored place
    // means the jump has begun.
    line.Watch("jumpStart", [&line, from, &racer] {
      return line.Seen("takeOver") && glm::length(racer.position() - *from) > 0.02f;
    });
    line.Watch("seated", [seat, &racer, c] {
      if (!seat) return false;
      // The cart's seat is a point he jumps to without becoming its child, so nearness decides
      // here; in the other rides he is made a child of the seat.
      if (std::string(c.seat) == "TargetTruckPos") return glm::length(racer.position() - seat->position()) < 1e-3f;
      return racer.parent() == seat.Get();
    });
    line.Watch("ride", [vehicle, cabin, &racer] {
      // A lane with a cabin is the elevator, whose ride begins when the cabin rises. In the others
      // it begins when the racer becomes a child of the vehicle.
      if (cabin) return cabin->localPosition().y > 1e-3f;
      return vehicle && racer.parent() == vehicle.Get();
    });
    // The cart starts as a child of the vehicle, so finding it directly under the lane means it
    // has broken away.
    line.Watch("cartOut", [cart, &lane] { return cart && cart->parent() == &lane.transform(); });
    line.Watch("top", [cabin] { return cabin && cabin->localPosition().y >= ElevatorBridge::kTop - 1e-3f; });
    // The door opens downwards, so it is open once its height has fallen to the limit.
    line.Watch("doorOpen", [door] { return door && door->localPosition().y <= ElevatorBridge::kDoorOpen + 1e-3f; });
    // The wait for the open door keeps a racer who merely stands a little ahead in the cabin from
    // counting as jumping off.
    line.Watch("jumpOff", [&line, cabin, &racer] {
      return line.Seen("doorOpen") && cabin && racer.position().z > cabin->position().z + 0.05f;
    });
    // The trigger is destroyed when it releases its racer, which makes its absence the sign of the
    // landing.
    line.Watch("landed", [&lane] { return !lane.trigger; });
    line.Watch("flyOn", [animator] { return animator && animator->GetBool(AnimParam::Fly); });
    // The pose is off before the shot as well, so its end counts only after it has been seen on.
    line.Watch("flyOff", [&line, animator] { return line.Seen("flyOn") && !animator->GetBool(AnimParam::Fly); });
  }

  int LightHaptics() {
    int n = 0;
    for (const auto& h : engine::Haptics::Get().played()) n += h.preset == engine::HapticTypes::LightImpact ? 1 : 0;
    return n;
  }
};

TEST_F(LaunchCartRides, ARacerTakenOverReachesTheNextBlockThroughTheRide) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.what);
    Open(c.file);
    // A failed ASSERT inside Open leaves just that helper; without this check the test would go on
    // with no block.
    if (HasFatalFailure()) return;
    const int id = c.racer;
    Bridge& lane = Lane(id);
    const glm::vec3 target = lane.playerTarget->position();
    Timeline line;
    WatchStages(line, id, c);
    // Taken before the ride, because the list of played haptics may already hold some and only the
    // difference matters.
    const int haptics = LightHaptics();
    IntoTrigger(id);
    // Both conditions are needed: the lane has let go, and the racer is under his own control
    // again. A ride stuck for 20 s fails.
    ASSERT_TRUE(RunUntil(line, [this, id] { return !Lane(id).trigger && CanMove(id); }, 20.0))
        << "the ride did not end";

    // The steps in order, with the ride's own times.
    std::vector<std::string> expected;
    for (const auto& s : c.stages) expected.push_back(s.name);
    std::vector<std::string> seen;
    // Stages that the row does not list, such as the flying pose, are dropped, so the comparison
    // is about the order of the listed ones.
    for (const auto& s : line.Order())
      if (std::find(expected.begin(), expected.end(), s) != expected.end()) seen.push_back(s);
    EXPECT_EQ(seen, expected);
    for (size_t i = 1; i < c.stages.size(); ++i) {
      if (c.stages[i].after < 0) continue;
      // The tolerance is three frames, 0.05 s: the cannon's 0.4 s to the seat may be seen between
      // 0.35 and 0.45 s.
      EXPECT_NEAR(line.At(c.stages[i].name) - line.At(c.stages[i - 1].name), c.stages[i].after, kFrames3)
          << c.stages[i - 1].name << " to " << c.stages[i].name;
    }
    // The flight: the mover's time from the hand-over to the landing, and for the cannon
    // the flying pose from the shot to 1 s later.
    if (auto mover = lane.vehicle ? lane.vehicle->gameObject().GetComponent<MoveAlongeSpline>() : nullptr) {
      // A lower bound, since the way from the end of the path to the landing adds time of its own.
      EXPECT_GE(line.At("landed") - line.At("ride"), mover->MoveTime - kFrames3);
      EXPECT_FALSE(lane.vehicle->gameObject().activeSelf());
    }
    if (std::string(c.ride) == "cannon") {
      // The pose must start with the shot and not while he still sits in the barrel.
      EXPECT_NEAR(line.At("flyOn"), line.At("ride"), kFrames3);
      EXPECT_NEAR(line.At("flyOff") - line.At("flyOn"), 1.0, kFrames3);
    } else {
      EXPECT_FALSE(line.Seen("flyOn"));
    }

    // He lands at the lane's end, on the next block, free to move.
    const glm::vec3 at = Racer(id).transform().position();
    // Height is left out, because the racer may still be settling onto the ground.
    EXPECT_LT(glm::length(glm::vec2(at.x - target.x, at.z - target.z)), 0.6f);
    EXPECT_EQ(Racer(id).transform().parent(), nullptr);
    // Half a second lets him come to rest before the block under his feet is looked up.
    race.StepSeconds(0.5);
    EXPECT_EQ(BlockUnder(id), next.Get());
    EXPECT_TRUE(CanMove(id));

    // The haptic needs both a landing ride and the human; a bot's landing plays the sound but must
    // not shake the phone.
    EXPECT_EQ(LightHaptics() - haptics, c.landing && id == 0 ? 1 : 0);
    EXPECT_EQ(engine::AudioMixer::Get().PlaysOf(StringConst::SOUND_LANDING).size(), c.landing ? 1u : 0u);
    EXPECT_TRUE(race.Logged(engine::LogLevel::Info, "Ride: racer " + std::to_string(id) + " rides the " + c.ride));
    // The passed zone is counted for the human alone.
    EXPECT_EQ(race.Count("GAME_PASS_LEVEL_1_2"), id == 0 ? 1 : 0);
  }
}

TEST_F(LaunchCartRides, TheMineCartBreaksAwayAtItsBreakPointOnly) {
  for (const bool farAway : {false, true}) {
    SCOPED_TRACE(farAway ? "break point off the track" : "break point on the track");
    Open("block_003_mine_cart.json");
    auto& cart = LaneAs<CoalTruckBridge>(0);
    Ref<Transform> box = cart.cart;
    ASSERT_TRUE(box && cart.breakPos && cart.moveAlongAudioSource);
    // Lifts the break point 30 units, so that the cart never comes within the break distance.
    if (farAway) cart.breakPos->SetPosition(cart.breakPos->position() + glm::vec3(0.f, 30.f, 0.f));
    auto animator = Human().playerAnimation()->animator;
    Timeline line;
    glm::vec3 brokeAt(0.f);
    line.Watch("handOver", [&] { return Human().transform().parent() == cart.vehicle.Get(); });
    line.Watch("freeFall", [&] { return animator->GetBool(AnimParam::FreeFall); });
    // The place is read in the very step the break is first seen, before the cart could be moved
    // any further.
    line.Watch("cartOut", [&] {
      if (!cart.cartOut) return false;
      brokeAt = box->position();
      return true;
    });
    line.Watch("moveSound", [&] { return cart.moveAlongAudioSource->isPlaying(); });
    // The live camera's object must be the human's own ride camera; having one set is not enough.
    line.Watch("rideCam", [&] { return engine::VirtualCamera::Live() && Human().BridgeCam &&
                                       engine::VirtualCamera::Live()->gameObject().Self() == Human().BridgeCam; });
    IntoTrigger(0);
    ASSERT_TRUE(RunUntil(line, [&] { return !cart.trigger; }, 20.0));
    EXPECT_TRUE(line.Seen("rideCam"));
    EXPECT_FALSE(Human().BridgeCam->activeSelf());  // off again at the landing
    EXPECT_FALSE(animator->GetBool(AnimParam::FreeFall));
    if (farAway) {
      // The cart rides to the end and is hidden with the vehicle: no sound, no fall, no emoji.
      EXPECT_FALSE(line.Seen("cartOut") || line.Seen("freeFall") || line.Seen("moveSound"));
      EXPECT_EQ(box->parent(), cart.vehicle.Get());
      // The cart itself was not switched off; it is hidden because its parent, the vehicle, is.
      EXPECT_FALSE(box->gameObject().activeInHierarchy());
    } else {
      ASSERT_TRUE(line.Seen("cartOut"));
      EXPECT_GT(line.At("cartOut"), line.At("handOver"));
      // The extra unit covers how far the cart can travel between the ride's own check and the
      // step in which the test looks.
      EXPECT_LT(glm::length(brokeAt - cart.breakPos->position()), CoalTruckBridge::kBreakDistance + 1.f);
      EXPECT_NEAR(line.At("freeFall"), line.At("cartOut"), kFrames3);
      EXPECT_NEAR(line.At("moveSound"), line.At("cartOut"), kFrames3);  // only from the break-away on
      EXPECT_EQ(box->parent(), &cart.transform());  // it stays where it broke away
      EXPECT_TRUE(box->gameObject().activeInHierarchy());
      // Compared after the landing: had the cart still followed the vehicle, it would be far from
      // here.
      EXPECT_LT(glm::length(box->position() - brokeAt), 1e-4f);
    }
  }
}

TEST_F(LaunchCartRides, TheTrampolineTakesTheLanesColourOnItsSecondMaterialOnly) {
  Open("block_002_trampoline.json");
  for (int id = 0; id < 5; ++id) {
    auto& t = LaneAs<TrampolineBridge>(id);
    ASSERT_TRUE(t.skinnedMesh);
    // Slot 0 holds the frame's own dark colour and slot 1 the lane's, so the index decides what is
    // painted.
    ASSERT_EQ(t.skinnedMesh->materials.size(), 2u);
    EXPECT_EQ(t.skinnedMesh->materials[0].color, glm::vec4(0.2f, 0.2f, 0.25f, 1.f));
    t.SetBridgeColor({0.1f, 0.9f, 0.3f, 1.f});
    EXPECT_EQ(t.skinnedMesh->materials[1].color, glm::vec4(0.1f, 0.9f, 0.3f, 1.f));
    // Checked again after painting, since a call that coloured both slots would pass the line
    // before.
    EXPECT_EQ(t.skinnedMesh->materials[0].color, glm::vec4(0.2f, 0.2f, 0.25f, 1.f));
  }
  // The cannon colours its barrel, as the block names it.
  Open("block_001_cannon.json");
  auto barrel = Lane(2).transform().Find("Cannon/Cylinder")->gameObject().GetComponent<MeshPart>();
  Lane(2).SetBridgeColor({1.f, 0.f, 0.f, 1.f});
  EXPECT_EQ(barrel->color, glm::vec4(1.f, 0.f, 0.f, 1.f));
}

// ---- rides that end quietly ----

TEST_F(LaunchCartRides, ARideWhoseRacerOrLaneIsDestroyedEndsQuietly) {
  // Each row cuts a ride at another point, early ones during the jump in and late ones on the way,
  // because every step waits for something else.
  struct Case {
    const char* file;
    double after;  // seconds into the ride
    bool racer;    // destroy the racer, else the lane block
  };
  for (const Case c : {Case{"block_001_cannon.json", 0.2, true}, Case{"block_001_cannon.json", 1.5, true},
                       Case{"block_002_trampoline.json", 0.5, false}, Case{"block_002_trampoline.json", 2.0, true},
                       Case{"block_003_mine_cart.json", 0.4, true}, Case{"block_003_mine_cart.json", 2.0, false},
                       Case{"block_004_elevator.json", 1.5, true}, Case{"block_004_elevator.json", 3.0, false}}) {
    SCOPED_TRACE(std::string(c.file) + (c.racer ? ", racer destroyed at " : ", lane destroyed at ") +
                 std::to_string(c.after));
    Open(c.file);
    // A bot rides, so that the human remains to show that the race goes on.
    IntoTrigger(1);
    Timeline line;
    ASSERT_TRUE(RunUntil(line, [this] { return !CanMove(1); }, 3.0));
    race.StepSeconds(c.after);
    // Makes sure the ride is still under way; if it had ended, destroying something would prove
    // nothing.
    ASSERT_FALSE(CanMove(1));
    // Opening the world may log warnings of its own, so the comparison is with this number and not
    // with nought.
    const size_t warnings = engine().log().Count(engine::LogLevel::Warning);  // the world's own, before
    if (c.racer) {
      engine::Destroy(Racer(1).gameObject());
    } else {
      engine::Destroy(ride->gameObject());
    }
    // Eight seconds are enough for each delayed step and callback of the cut ride to come due and
    // find its target gone.
    race.StepSeconds(8.0);  // what the ride still had to do
    EXPECT_EQ(engine().log().Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(engine().log().Count(engine::LogLevel::Warning), warnings);
    EXPECT_TRUE(CanMove(0));  // the others race on
  }
}

TEST_F(LaunchCartRides, EventsThatComeLateOrTwiceDoNothing) {
  Open("block_001_cannon.json");
  auto& cannon = *Lane(0).trigger.As<CannonBridgeTrigger>();
  // A reference of its own, because the trigger is destroyed at the landing and the relay is
  // called again after that.
  auto relay = cannon.cannonAnimationEvent;
  ASSERT_TRUE(relay);
  relay->OnShoot();  // before he is in the barrel
  EXPECT_TRUE(CanMove(0));
  IntoTrigger(0);
  // The jump into the barrel takes 0.4 s, so at 0.2 s he is still in the air and the shot must not
  // hand him to the vehicle.
  race.StepSeconds(0.2);
  relay->OnShoot();  // still jumping in
  EXPECT_FALSE(Human().transform().parent() == Lane(0).vehicle.Get());
  Timeline line;
  line.Watch("ride", [&] { return Human().transform().parent() == Lane(0).vehicle.Get(); });
  ASSERT_TRUE(RunUntil(line, [&] { return line.Seen("ride"); }, 3.0));
  const float progress = LaneAs<CannonBridge>(0).moveSpline->distancePercentage;
  relay->OnShoot();  // a second shot in flight
  race.Step();
  // A second shot that restarted the mover would put its progress back to the start and below the
  // stored value.
  EXPECT_GE(LaneAs<CannonBridge>(0).moveSpline->distancePercentage, progress);
  EXPECT_TRUE(Human().transform().parent() == Lane(0).vehicle.Get());
  ASSERT_TRUE(RunUntil(line, [&] { return CanMove(0); }, 5.0));
  relay->OnShoot();  // after the landing
  race.Step();
  EXPECT_TRUE(CanMove(0));
  // One landing sound for the whole ride, so none of the extra shots caused another landing.
  EXPECT_EQ(engine::AudioMixer::Get().PlaysOf(StringConst::SOUND_LANDING).size(), 1u);

  // The racer's hooks stay set after a ride and find it over.
  Open("block_002_trampoline.json");
  IntoTrigger(0);
  ASSERT_TRUE(RunUntil(line, [&] { return !Lane(0).trigger && CanMove(0); }, 10.0));
  auto events = Human().entityMovement()->animationEvent;
  ASSERT_TRUE(events);
  race.StepSeconds(0.5);  // settled on the snow
  // Taken after he has settled, so that any movement from here on comes from the two events below.
  const glm::vec3 at = Human().transform().position();
  // The trampoline's hooks on these events still exist, but their ride is over, so they must
  // neither lift him nor land him again.
  events->OnJumpUp();
  events->OnJumpDown();
  race.Step();
  EXPECT_LT(glm::length(Human().transform().position() - at), 0.01f);  // no jump, no landing
  EXPECT_EQ(engine::AudioMixer::Get().PlaysOf(StringConst::SOUND_LANDING).size(), 1u);
  EXPECT_EQ(engine().log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(LaunchCartRides, ADegeneratePathStillEndsTheRideAtTheLanesEnd) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(MoveAlongeSpline&)> spoil;
  };
  const Case cases[] = {
      {"cannon, one knot", "block_001_cannon.json",
       [](MoveAlongeSpline& m) {
         // Knots are taken from the end until one is left, which gives a path with a place but no
         // direction.
         auto& s = m.spline->Spline();
         while (s.Count() > 1) s.RemoveAt(s.Count() - 1);
       }},
      {"trampoline, no length", "block_002_trampoline.json",
       [](MoveAlongeSpline& m) {
         auto& s = m.spline->Spline();
         // All knots on one point: the count stays as it was, but the length becomes nought.
         for (std::size_t i = 0; i < s.Count(); ++i) s.SetKnot(i, engine::BezierKnot(glm::vec3(0.f, 1.f, -7.f)));
       }},
      {"mine cart, no time", "block_003_mine_cart.json", [](MoveAlongeSpline& m) { m.MoveTime = 0.f; }},
      {"cannon, no spline", "block_001_cannon.json", [](MoveAlongeSpline& m) { m.spline = nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.file);
    auto mover = Lane(0).vehicle->gameObject().GetComponent<MoveAlongeSpline>();
    ASSERT_TRUE(mover);
    // The path is spoilt after the block is built and before the racer enters, so the ride itself
    // has to cope with it.
    c.spoil(*mover);
    IntoTrigger(0);
    Timeline line;
    ASSERT_TRUE(RunUntil(line, [&] { return !Lane(0).trigger && CanMove(0); }, 10.0));
    const glm::vec3 at = Human().transform().position(), end = Lane(0).playerTarget->position();
    // The jump to the lane's end does not depend on the path, so he must arrive there whatever the
    // path was like.
    EXPECT_LT(glm::length(glm::vec2(at.x - end.x, at.z - end.z)), 0.6f);
    race.StepSeconds(0.5);
    EXPECT_EQ(BlockUnder(0), next.Get());
  }
}

TEST_F(LaunchCartRides, OfTwoRacersInOneTriggerOnlyTheLanesOwnIsTakenOver) {
  for (const char* file : {"block_001_cannon.json", "block_003_mine_cart.json", "block_004_elevator.json"}) {
    SCOPED_TRACE(file);
    Open(file, 2);
    IntoTrigger(0);
    const glm::vec3 into = Racer(0).transform().position();
    // Both bots are set 0.8 units to either side of the human, so all three touch the trigger
    // together.
    Racer(1).transform().SetPosition(into + glm::vec3(0.8f, 0.f, 0.f));  // the same volume, the same step
    Racer(2).transform().SetPosition(into - glm::vec3(0.8f, 0.f, 0.f));
    race.Step(2);
    EXPECT_FALSE(CanMove(0));
    EXPECT_TRUE(CanMove(1));
    EXPECT_TRUE(CanMove(2));
    // The stored racer matters as much as the flags, because the ride moves whoever the trigger
    // holds.
    EXPECT_TRUE(Lane(0).trigger->player == gm->listPlayer()[0]);
  }
}

TEST_F(LaunchCartRides, TheRideCameraAndTheSpeedTrailAreTheHumansOnly) {
  Open("block_003_mine_cart.json");
  auto trail = engine::GameObject::Create("SpeedTrail");
  // Switched off first, so that the bot's call would show if it turned the trail on.
  trail->SetActive(false);
  gm->SpeedTrailGO = trail;
  BridgeTrigger::SetActiveSpeedTrail(Racer(1), true);
  EXPECT_FALSE(trail->activeSelf());
  BridgeTrigger::SetActiveSpeedTrail(Human(), true);
  EXPECT_TRUE(trail->activeSelf());
  BridgeTrigger::SetActiveSpeedTrail(Human(), false);
  EXPECT_FALSE(trail->activeSelf());
  // Bots have no ride camera: a bot's cart ride leaves the race camera live.
  EXPECT_FALSE(Racer(1).BridgeCam);
  IntoTrigger(1);
  Timeline line;
  bool stolen = false;
  line.Watch("ride", [&] { return Racer(1).transform().parent() == Lane(1).vehicle.Get(); });
  // The end condition is evaluated throughout the ride, so it also serves to notice a moment in
  // which the human's ride camera went live.
  ASSERT_TRUE(RunUntil(line, [&] {
    if (auto live = engine::VirtualCamera::Live(); live && Human().BridgeCam && live->gameObject().Self() == Human().BridgeCam)
      stolen = true;
    return !Lane(1).trigger;
  }, 10.0));
  // Without a ride seen, a camera that was never taken would prove nothing.
  EXPECT_TRUE(line.Seen("ride"));
  EXPECT_FALSE(stolen);
}

}  // namespace
