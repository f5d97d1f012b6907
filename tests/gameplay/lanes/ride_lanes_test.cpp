// The climb, glide and vehicle rides on the shipped block files, with racers that record
// what the rides ask of them: the take-over, the approach, the hand-over at the model's
// event, the ride and its time, the landing or the jump off, for the human and a bot; and
// the mends: racers or lanes gone mid-ride, late events, curves that cannot be ridden,
// two racers in one trigger step.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "gameplay/lanes/glide_bridges.h"
#include "gameplay/lanes/ice_wall_bridge.h"
#include "gameplay/lanes/vehicle_bridges.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/map/mesh_part.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/haptics/haptics.h"
#include "platform/engine/math/math_ext.h"
#include "platform/engine/tween/tween.h"
#include "tests/gameplay/lanes/stand_in_racers.h"

using namespace engine;
using namespace lanes_test;

namespace {

// The length of a frame in game seconds. Events are seen only after whole frames, so the time
// tolerances below are given in multiples of it.
constexpr double kFrame = 1.0 / 60.0;

class RideLanes : public LaneFixture {
 protected:
  void SetUp() override {
    race_.AddSound();
    LaneFixture::SetUp();
  }

  // The block of `file` (or a description) at the origin, its lanes dealt the racer IDs
  // in lane order, started.
  Ref<MapTransition> Block(const std::string& file) { return Started(race_.PlaceBlock(file)); }
  // Takes a description already in memory, for tests that damage a shipped block before placing
  // it.
  Ref<MapTransition> Block(const BlockDesc& desc) { return Started(race_.PlaceBlock(desc)); }
  // A function that returns a value cannot use the ASSERT macros, so a file that does not read is
  // reported and an empty description is returned in its place.
  static BlockDesc Desc(const std::string& file) {
    auto desc = ReadBlockFile(ContentPath("blocks/" + file), "blocks/" + file);
    EXPECT_TRUE(desc) << file;
    return desc ? *desc : BlockDesc{};
  }
  // IDs are dealt by position in listBridge, which is why lane 0 is the human's and the others are
  // given to bots. They are dealt before the frame that starts the lanes, and the colours follow
  // from them too.
  Ref<MapTransition> Started(Ref<MapTransition> block) {
    EXPECT_TRUE(block);
    if (!block) return block;
    for (size_t i = 0; i < block->listBridge.size(); ++i)
      block->listBridge[i]->SetUpBridge(static_cast<int>(i), MoveType::Normal, MoveType::Normal);
    engine_.Frame();
    return block;
  }
  // Looks a lane up by the ID it was dealt, skipping empty entries, and gives null when no lane
  // has it, so callers check the result or index only lanes the block is known to have.
  template <class T = Bridge>
  static Ref<T> LaneOf(const MapTransition& block, int id) {
    for (const auto& lane : block.listBridge)
      if (lane && lane->ID == id) return lane.As<T>();
    return nullptr;
  }

  // A racer for lane `id` at its entry, with the ride anchors and (the human) a ride camera.
  Ref<StandInRacer> Rider(const MapTransition& block, int id, bool bot) {
    auto lane = LaneOf(block, id);
    // Without a lane he is put at the origin, and the caller's own check on the lane reports the
    // failure.
    auto r = MakeRacer(id, bot, lane ? lane->EntryPosition() : glm::vec3(0.f));
    auto anchor = [&](const char* name, glm::vec3 at) {
      auto o = GameObject::Create(name, &r->transform());
      o->transform().SetLocalPosition(at);
      return o->transform().Self<Transform>();
    };
    // The rides hang him or the ball from these points. The offsets are distinct from the ball's
    // normal place, so a moved ball can be told from one left alone.
    r->climbPos = anchor("ClimbPos", {0.f, 1.f, 0.5f});
    r->slideLiftPos = anchor("SlideLiftPos", {0.f, 0.5f, 0.6f});
    r->paraglidingLiftPos = anchor("ParaglidingLiftPos", {0.f, 1.2f, 0.4f});
    // A bot has no ride camera, and the camera checks below are skipped when BridgeCam is empty.
    if (!bot) {
      r->BridgeCam = GameObject::Create("BridgeCam", &r->transform());
      r->BridgeCam->SetActive(false);
    }
    return r;
  }

  // Walks him into his lane's trigger; the next physics step hands him to the lane.
  void Enter(StandInRacer& r, const Bridge& lane) {
    // He is set straight onto the trigger, and the lane has 0.2 s to stop him. A failed ASSERT
    // here leaves only this helper; the calling test goes on and reports its own failures as well.
    ASSERT_TRUE(lane.trigger);
    r.transform().SetPosition(lane.trigger->transform().position());
    ASSERT_TRUE(StepUntil([&] { return r.stopped; }, 0.2)) << "not taken over";
  }

  // Frames until `done` holds (checked after each frame); the game time it took, or
  // nothing when it did not hold within `seconds`.
  std::optional<double> StepUntil(const std::function<bool()>& done, double seconds) {
    // At least one frame runs before the first check, so a condition that already holds still
    // costs a frame. The small slack lets the frame at exactly the limit count: with 0.2 s and 60
    // frames a second the loop still enters at 12 frames and runs a 13th.
    const double from = engine_.time();
    while (engine_.time() - from < seconds + 1e-9) {
      engine_.Frame();
      if (done()) return engine_.time() - from;
    }
    return std::nullopt;
  }
  void StepSeconds(double seconds) { race_.StepSeconds(seconds); }

  // Searches the whole record, so it tells that a pose was asked for at some time, not that it is
  // the current one.
  static bool Posed(const StandInRacer& r, const std::string& pose) {
    return std::find(r.poses.begin(), r.poses.end(), pose) != r.poses.end();
  }
  // Gives the first place of the pose in the record, or -1, so two poses can be compared for their
  // order.
  static int PoseIndex(const StandInRacer& r, const std::string& pose) {
    auto it = std::find(r.poses.begin(), r.poses.end(), pose);
    return it == r.poses.end() ? -1 : static_cast<int>(it - r.poses.begin());
  }
  // Counts every play so far in the mixer, including those of earlier cases, so callers take the
  // difference to a count from before the ride.
  static int Plays(const std::string& clip) { return static_cast<int>(AudioMixer::Get().PlaysOf(clip).size()); }
  static int HapticCount() { return static_cast<int>(Haptics::Get().played().size()); }
  // Plays started on the sources of this name (the lanes' "RideSound").
  static int PlaysFrom(const std::string& source) {
    int n = 0;
    for (const auto& e : AudioMixer::Get().events()) n += e.source == source && e.kind == AudioEventKind::Play;
    return n;
  }
  // A missing source counts as silent, which lets rides without a sound go through the same
  // checks.
  static bool Playing(const Ref<AudioSource>& s) { return s && s->isPlaying(); }
  // Tests the direct parent only, and an empty reference is not a parent.
  static bool IsChildOf(const Player& r, const Ref<Transform>& parent) {
    return parent && r.transform().parent() == parent.Get();
  }
  void ExpectNoErrors() {
    for (const auto& e : engine_.log().entries())
      if (e.level == LogLevel::Error) ADD_FAILURE() << e.message;
  }
  // Released at the lane's end: he moves again and the lane cannot be entered again.
  void ExpectReleasedAtTheEnd(const StandInRacer& r, const Bridge& lane, const Ref<BridgeTrigger>& t) {
    EXPECT_FALSE(r.transform().parent());
    EXPECT_TRUE(r.canMove);
    EXPECT_TRUE(r.controller);
    EXPECT_TRUE(r.ball->colliderOn);
    // A bot is initialised again once when it is released; the human is not.
    EXPECT_EQ(r.initCalls, r.isBot ? 1 : 0);
    EXPECT_FALSE(t);
    const glm::vec3 end = lane.TargetPosition();
    // Only the distance along the ground is compared, and within 1 m, so the height at which he
    // ends does not matter.
    EXPECT_LT(glm::length(glm::vec2(r.transform().position().x - end.x, r.transform().position().z - end.z)), 1.f)
        << "lands " << r.transform().position().z << " for " << end.z;
  }
};

std::string Who(bool bot) { return bot ? "bot" : "human"; }

// ---- climbs ----

TEST_F(RideLanes, RopeAndWallClimbFiveSecondsThenJumpOffTheTop) {
  // The two climbs differ only in the block, the posture and the name in the log, so one sequence
  // covers both, each for the human in lane 0 and a bot in lane 3.
  struct Case {
    const char* file;
    const char* pose;
    const char* ride;
  };
  const Case cases[] = {{"block_005_rope_climb.json", "ClimbRope", "the rope climb"},
                        {"block_006_wall_climb.json", "ClimbWall", "the wall climb"}};
  for (const auto& c : cases)
    for (bool bot : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + ", " + Who(bot));
      auto block = Block(c.file);
      const int id = bot ? 3 : 0;
      auto lane = LaneOf<IceWallBridge>(*block, id);
      ASSERT_TRUE(lane);
      // Held separately so that its turning false marks the landing.
      Ref<BridgeTrigger> t = lane->trigger;
      auto r = Rider(*block, id, bot);
      const int landings = Plays("player_landing"), haptics = HapticCount();
      Enter(*r, *lane);
      EXPECT_TRUE(Logged("Ride: racer " + std::to_string(id) + " rides " + c.ride));
      // Taken over and handed over at once: on the rope, the ball at his climbing anchor.
      EXPECT_FALSE(r->controller);
      EXPECT_FALSE(r->ball->colliderOn);
      EXPECT_FALSE(r->walk);
      EXPECT_TRUE(IsChildOf(*r, lane->vehicle));
      EXPECT_TRUE(Posed(*r, std::string(c.pose) + " true"));
      EXPECT_TRUE(Playing(lane->moveAlongAudioSource));
      EXPECT_FLOAT_EQ(lane->moveAlongAudioSource->volume, 0.5f);
      ASSERT_GE(lane->path.size(), 2u);
      // Linear along the knots: halfway in time is halfway along the path.
      StepSeconds(2.5 - kFrame);
      // He hangs on the moving part, so the path is in that part's space and is compared with his
      // local position. The leading zero point is where he starts, and the 0.5 is 2.5 s of the 5 s
      // climb.
      const glm::vec3 half = tween::PathPoint({glm::vec3(0.f), lane->path[0], lane->path[1], lane->path[2]},
                                              PathType::Linear, 0.5f);
      EXPECT_NEAR(glm::length(r->transform().localPosition() - half), 0.f, 0.1f);
      const auto top = StepUntil([&] { return Posed(*r, "Hook Off"); }, 3.0);
      ASSERT_TRUE(top);
      // The two waits together make the climb's time. The one frame taken off earlier stands for
      // the frame in which Enter saw him taken over.
      EXPECT_NEAR(2.5 - kFrame + *top, IceWallBridge::kClimbSeconds, 1.5 * kFrame);
      // At the top: off the rope, the ball back, the jump started, then the climbing flag off.
      EXPECT_FALSE(r->transform().parent());
      EXPECT_EQ(r->ball->defaultPosCalls, 1);
      // The order matters: the hook-off posture is set before the climbing posture is cleared, so
      // he has a posture to go to when the climb ends.
      EXPECT_GT(PoseIndex(*r, std::string(c.pose) + " false"), PoseIndex(*r, "Hook Off"));
      EXPECT_FALSE(r->jump);       // the climb's jump sets the hook off in its place
      EXPECT_FALSE(r->forceRun);   // and does not run
      EXPECT_FALSE(r->canMove);
      EXPECT_FALSE(Playing(lane->moveAlongAudioSource));
      EXPECT_FALSE(lane->vehicle->gameObject().activeSelf());
      EXPECT_EQ(HapticCount() - haptics, bot ? 0 : 1);
      const glm::vec3 from = r->transform().position();
      // The jump's time is the straight distance over the speed, 5 m/s for a bot and 6 m/s for the
      // human: 6 m would take 1.2 s and 1 s.
      const float jump = glm::length(lane->TargetPosition() - from) / (bot ? 5.f : 6.f);
      const auto down = StepUntil([&] { return !t; }, jump + 0.5);
      ASSERT_TRUE(down);
      EXPECT_NEAR(*down, jump, 2 * kFrame);
      // On the climbs only the human's landing is heard; the glides below sound for bots too.
      EXPECT_EQ(Plays("player_landing") - landings, bot ? 0 : 1);
      ExpectReleasedAtTheEnd(*r, *lane, t);
      // Both go and a frame passes before the next case, which places its block at the origin
      // again.
      Destroy(block->gameObject());
      Destroy(r->gameObject());
      engine_.Frame();
    }
  ExpectNoErrors();
}

// Two clips take turns here. His own clip has to raise HookShot before the gun moves, and then the
// gun's clip, played by a real animator, carries him up and says when he is at the top. The test
// supplies the first event by hand and only waits for the second.
TEST_F(RideLanes, TheHookGunPullsHimUpFromHisHookShotToTheGunsShootDone) {
  for (bool bot : {false, true}) {
    SCOPED_TRACE(Who(bot));
    auto block = Block("block_007_hook_gun.json");
    const int id = bot ? 1 : 0;
    auto lane = LaneOf<IceWallBridge3>(*block, id);
    ASSERT_TRUE(lane && lane->gunAnimator && lane->gunMoveParent);
    Ref<BridgeTrigger> t = lane->trigger;
    auto r = Rider(*block, id, bot);
    const int landings = Plays("player_landing"), haptics = HapticCount(), shots = Plays("hook_shot");
    Enter(*r, *lane);
    EXPECT_TRUE(Logged("Ride: racer " + std::to_string(id) + " rides the hook gun"));
    EXPECT_TRUE(Posed(*r, "Hook On"));
    // 0.1 s to the hook; the gun's line shows only from his shot on.
    StepSeconds(0.1);
    const glm::vec3 hookPoint = lane->gunMoveParent->TransformPoint(IceWallBridge3::kHookPosition);
    EXPECT_LT(glm::length(r->transform().position() - hookPoint), 1e-3f);
    EXPECT_FALSE(lane->vehicle->gameObject().activeSelf());
    StepSeconds(1.0);  // the gun waits for him
    // Well past the 0.1 s approach the gun is still idle, so it is his event and not a timer that
    // fires it.
    EXPECT_FALSE(lane->gunAnimator->IsInState("Shot"));
    ASSERT_TRUE(r->Raise(RideEvent::HookShot));
    EXPECT_TRUE(lane->vehicle->gameObject().activeSelf());
    EXPECT_TRUE(IsChildOf(*r, lane->gunMoveParent));
    // From the shot on he is fixed to the gun's moving part at the hook point, so the clip's
    // motion is what lifts him.
    EXPECT_LT(glm::length(r->transform().localPosition() - IceWallBridge3::kHookPosition), 1e-5f);
    // The ball is placed in world space at his climbing anchor, so its distance is taken from
    // world positions.
    EXPECT_LT(glm::length(r->ball->transform().position() - r->climbPos->position()), 1e-4f);
    EXPECT_EQ(Plays("hook_shot") - shots, 1);
    EXPECT_TRUE(Playing(lane->moveAlongAudioSource));
    const float startY = r->transform().position().y;
    // The gun's clip pulls him up and tells when he is at the top.
    const auto top = StepUntil([&] { return Posed(*r, "Hook Off"); }, 3.0);
    ASSERT_TRUE(top);
    // The length of the pull belongs to the gun's clip, so only a lower bound is set for the time
    // and for the height gained.
    EXPECT_GT(*top, 1.0);
    EXPECT_FALSE(r->transform().parent());
    EXPECT_GT(r->transform().position().y, startY + 4.f);
    EXPECT_FALSE(lane->vehicle->gameObject().activeSelf());
    EXPECT_FALSE(Playing(lane->moveAlongAudioSource));
    EXPECT_EQ(HapticCount() - haptics, bot ? 0 : 1);
    // A late shot changes nothing.
    r->Raise(RideEvent::HookShot);
    EXPECT_FALSE(lane->vehicle->gameObject().activeSelf());
    ASSERT_TRUE(StepUntil([&] { return !t; }, 6.0));
    EXPECT_EQ(Plays("player_landing") - landings, bot ? 0 : 1);
    ExpectReleasedAtTheEnd(*r, *lane, t);
    // Checked at the end of the ride, after the late shot, so a second way off the hook would show
    // as a second entry.
    EXPECT_EQ(std::count(r->poses.begin(), r->poses.end(), "Hook Off"), 1);
    Destroy(block->gameObject());
    Destroy(r->gameObject());
    engine_.Frame();
  }
  ExpectNoErrors();
}

// ---- glides and vehicles ----

struct SplineRide {
  // One row describes what a ride on a curve does differently from the others. The test below runs
  // the same sequence for each row and reads these values wherever the rides part ways.
  const char* file;
  const char* ride;
  std::string getInPose;     // set when the approach is done
  // Zero means there is no timed approach, and the pose may already be on record when Enter
  // returns.
  double getInSeconds;       // from the take-over to the get-in pose
  RideEvent handOver;        // the model event that hands him over
  bool cartJump;             // the hand-over event starts a 0.5 s jump first
  std::string downPose;      // at the end of the curve
  std::optional<RideEvent> getOut;  // the model event that lands him (none: at once)
  // The landing sound holds for bots as well, while the haptic, the speed trail and the camera are
  // checked as the human's alone.
  bool landingSound, haptic, vehicleStays, speedTrail, rideCam;
  bool ballMoved;          // hung from his anchor for the ride
  bool ballBack;           // put back on landing
  bool soundStopsAtCurve;  // the ride sound stops at the end of the curve, before the landing
  std::optional<Emoji> emoji;
};

// The rows differ in a few places worth knowing: Santa's car and the snowmobile have a timed
// approach, the slide cart lands him without waiting for a get-out event, the zipline alone keeps
// its vehicle visible, and Santa's car alone does not put the ball back.
const SplineRide kSplineRides[] = {
    {"block_017_paraglider.json", "the paraglider", "ParaglidingUp", 0.0, RideEvent::DriveParaglide, false,
     "ParaglidingDown", RideEvent::StopParaglide, true, true, false, true, false, true, true, false,
     Emoji::SlideOrFreeFall},
    {"block_018_zipline.json", "the zipline", "ZiplineUp", 0.0, RideEvent::DriveParaglide, false, "ZiplineDown",
     RideEvent::StopParaglide, true, true, true, false, true, false, true, true, std::nullopt},
    {"block_019_santa_car.json", "Santa's car", "LenXe", 0.75, RideEvent::InCar, false, "XuongXe",
     RideEvent::DownFromCar, false, false, false, false, false, false, false, true, Emoji::Santa},
    {"block_030_slide_cart.json", "the slide cart", "Ride", 0.0, RideEvent::TouchCart, true, "Slide false",
     std::nullopt, true, true, false, false, true, true, true, false, std::nullopt},
    {"block_031_snowmobile.json", "the snowmobile", "SnowmobileUp", 0.75, RideEvent::InCar, false,
     "SnowmobileDown", RideEvent::DownFromCar, false, false, false, true, false, false, true, true, std::nullopt},
};

TEST_F(RideLanes, EachVehicleTakesHimInRidesItsCurveAndLetsHimOffAtTheEnd) {
  // One trail serves every case through the game manager, so a ride that left it on would spoil
  // the next one; it is checked to be off at the end of each curve.
  auto trail = GameObject::Create("SpeedTrail");
  trail->SetActive(false);
  GameManager::Instance()->SpeedTrailGO = trail;
  for (const auto& c : kSplineRides)
    for (bool bot : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + ", " + Who(bot));
      auto block = Block(c.file);
      const int id = bot ? 4 : 0;
      auto lane = LaneOf<SplineRideBridge>(*block, id);
      ASSERT_TRUE(lane && lane->spline && lane->vehicle);
      Ref<BridgeTrigger> t = lane->trigger;
      auto r = Rider(*block, id, bot);
      const int landings = Plays("player_landing"), haptics = HapticCount();
      Enter(*r, *lane);
      EXPECT_TRUE(Logged("Ride: racer " + std::to_string(id) + " rides " + c.ride));
      EXPECT_FALSE(r->controller);
      EXPECT_FALSE(r->ball->colliderOn);

      // The approach, then the model's event hands him over.
      const auto in = StepUntil([&] { return Posed(*r, c.getInPose); }, 2.0);
      // A ride with an approach must show its pose within 2 s, which also makes it right to read
      // the time below. For the others the time is not used.
      ASSERT_TRUE(in || c.getInSeconds == 0.0);
      if (c.getInSeconds > 0.0) {
        EXPECT_NEAR(*in, c.getInSeconds, 1.5 * kFrame);
        EXPECT_FALSE(r->forceRun);  // ran there, now getting in
      }
      StepSeconds(0.5);
      EXPECT_FALSE(lane->spline->IsPlaying());  // nothing moves before the model's event
      EXPECT_FALSE(Playing(t->audioSource));
      // Counted just before the hand-over, so the check after the repeated event sees the plays of
      // this ride only.
      const int ridePlays = PlaysFrom("RideSound");
      ASSERT_TRUE(r->Raise(c.handOver));
      if (c.cartJump) {
        // For the cart the event only starts the jump onto it. He is seated, and the curve starts,
        // when the slide posture is set 0.5 s later.
        const auto seated = StepUntil([&] { return Posed(*r, "Slide true"); }, 1.0);
        ASSERT_TRUE(seated);
        EXPECT_NEAR(*seated, SlideBridgeTrigger::kJumpSeconds, 1.5 * kFrame);
      }
      EXPECT_TRUE(lane->riding());
      EXPECT_TRUE(lane->spline->IsPlaying());
      EXPECT_TRUE(IsChildOf(*r, lane->vehicle));
      if (t->audioSource) {
        EXPECT_TRUE(Playing(t->audioSource));
      }
      EXPECT_EQ(!r->emojis.empty() && r->emojis.back() == c.emoji, c.emoji.has_value());
      EXPECT_EQ(trail->activeSelf(), c.speedTrail && !bot);
      if (r->BridgeCam) {
        EXPECT_EQ(r->BridgeCam->activeSelf(), c.rideCam);
      }
      if (c.ballMoved) {
        // More than 5 cm from its usual place is enough to show that the ball was hung from an
        // anchor.
        EXPECT_GT(glm::length(r->ball->transform().localPosition() - kBallPlace), 0.05f);
      }
      // A second hand-over event changes nothing.
      r->Raise(c.handOver);
      // Two events but one play: the second must not start the ride sound, and with it the ride,
      // over again.
      EXPECT_EQ(PlaysFrom("RideSound") - ridePlays, t->audioSource ? 1 : 0);

      // The curve's time, then the way down.
      const float duration = lane->spline->GetDuration();
      // The curve is timed from the hand-over, or from the seat for the cart. The wider tolerance
      // of 2.5 frames allows for the frames in which the curve starts and its end is noticed.
      const auto curve = StepUntil([&] { return Posed(*r, c.downPose); }, duration + 0.5);
      ASSERT_TRUE(curve);
      EXPECT_NEAR(*curve, duration, 2.5 * kFrame);
      EXPECT_FALSE(trail->activeSelf());
      if (c.getOut) {
        EXPECT_TRUE(t);  // waits for the model
        // For a ride without a source both sides are false. With one, the sound has stopped here
        // or runs on until the landing, as the row says.
        EXPECT_EQ(Playing(t->audioSource), t->audioSource && !c.soundStopsAtCurve);
        StepSeconds(0.3);
        // Another 0.3 s without the get-out event must not release him, however long the curve has
        // been over.
        EXPECT_TRUE(t);
        ASSERT_TRUE(r->Raise(*c.getOut));
      }
      engine_.Frame();
      EXPECT_TRUE(lane->landed());
      EXPECT_EQ(Plays("player_landing") - landings, c.landingSound ? 1 : 0);
      EXPECT_EQ(HapticCount() - haptics, c.haptic && !bot ? 1 : 0);
      EXPECT_EQ(lane->vehicle->gameObject().activeSelf(), c.vehicleStays);
      EXPECT_EQ(r->ball->defaultPosCalls, c.ballBack ? 1 : 0);
      // The sound is looked up by name on the lane because the trigger, through which it was
      // reached before, has been destroyed by now.
      if (auto sound = lane->transform().Find("RideSound")) {
        EXPECT_FALSE(Playing(sound->GetComponent<AudioSource>()));
      }
      if (r->BridgeCam) {
        EXPECT_FALSE(r->BridgeCam->activeSelf());
      }
      ExpectReleasedAtTheEnd(*r, *lane, t);
      // The landing event again, late: nothing.
      if (c.getOut) r->Raise(*c.getOut);
      engine_.Frame();
      // The count is the same as before the repeated event, so a late get-out cannot land him
      // twice.
      EXPECT_EQ(Plays("player_landing") - landings, c.landingSound ? 1 : 0);
      Destroy(block->gameObject());
      Destroy(r->gameObject());
      engine_.Frame();
    }
  ExpectNoErrors();
}

// Each block below takes a fixed lane and checks where the racer is at the end of his way to the
// seat. Where he is placed a little beside the trigger, Enter is not used, because it would put
// him exactly on it and leave nothing to move.
TEST_F(RideLanes, TheApproachesTakeTheirTimesAndEndWhereTheSeatIs) {
  {
    SCOPED_TRACE("Santa's car: 0.5 s turn, 0.75 s walk to where he gets in");
    auto block = Block("block_019_santa_car.json");
    auto lane = LaneOf(*block, 0);
    auto t = lane->trigger.As<SantaBridgeTrigger>();
    ASSERT_TRUE(t && t->playerMovePos);
    auto r = Rider(*block, 0, false);
    // He starts a quarter turn off, so the lane has something to correct.
    r->transform().SetRotation(math::Euler(0.f, 90.f, 0.f));
    Enter(*r, *lane);
    EXPECT_TRUE(r->forceRun);  // he runs there
    StepSeconds(0.5);
    // No rotation has a w of 1 or -1, as a quaternion and its negative are the same turn, hence
    // the absolute value.
    EXPECT_NEAR(std::abs(r->transform().rotation().w), 1.f, 1e-4f);
    EXPECT_FALSE(Posed(*r, "LenXe"));
    StepSeconds(0.25);
    // The turn and the walk start together: 0.5 s plus 0.25 s is the walk's 0.75 s.
    EXPECT_LT(glm::length(r->transform().position() - t->playerMovePos->position()), 1e-3f);
  }
  {
    SCOPED_TRACE("snowmobile: 0.75 s run through the second point to the seat");
    auto block = Block("block_031_snowmobile.json");
    auto lane = LaneOf(*block, 2);
    auto t = lane->trigger.As<SnowMobileBridgeTrigger>();
    ASSERT_TRUE(t && t->targetTruckPos && t->targetTruckPos2);
    auto r = Rider(*block, 2, true);
    Enter(*r, *lane);
    EXPECT_TRUE(r->forceRun);
    ASSERT_TRUE(StepUntil([&] { return Posed(*r, "SnowmobileUp"); }, 1.0));
    // Only the end of the run is compared; the second point just has to be there.
    EXPECT_LT(glm::length(r->transform().position() - t->targetTruckPos->position()), 1e-3f);
  }
  {
    SCOPED_TRACE("zipline: under the cable in 0.2 s");
    auto block = Block("block_018_zipline.json");
    auto lane = LaneOf(*block, 1);
    auto r = Rider(*block, 1, true);
    r->transform().SetPosition(lane->trigger->transform().position() + glm::vec3(0.6f, 0.f, 0.f));
    ASSERT_TRUE(StepUntil([&] { return r->stopped; }, 0.2));
    StepSeconds(0.2);
    // The 0.6 m to the side is gone after 0.2 s; the check looks at x alone.
    EXPECT_NEAR(r->transform().position().x, lane->trigger->transform().position().x, 1e-3f);
  }
  {
    SCOPED_TRACE("paraglider: at the trigger at once, the ball below the glider by half its size");
    auto block = Block("block_017_paraglider.json");
    auto lane = LaneOf(*block, 3);
    auto r = Rider(*block, 3, true);
    // Half of this size is the 0.8 used below: the ball hangs that far under the lifting point, so
    // a larger ball hangs lower and its top meets the glider.
    r->ball->size = 1.6f;
    r->transform().SetPosition(lane->trigger->transform().position() + glm::vec3(0.3f, 0.f, -0.5f));
    ASSERT_TRUE(StepUntil([&] { return r->stopped; }, 0.2));
    EXPECT_LT(glm::length(r->transform().position() - lane->trigger->transform().position()), 1e-4f);
    ASSERT_TRUE(r->Raise(RideEvent::DriveParaglide));
    const Transform& lift = *r->paraglidingLiftPos;
    EXPECT_LT(glm::length(r->ball->transform().position() - (lift.position() - lift.up() * 0.8f)), 1e-3f);
  }
  ExpectNoErrors();
}

// ---- colours ----

TEST_F(RideLanes, TheSnowmobilePaintsOnlyItsBodysSecondMaterialOthersTheirVehicle) {
  const glm::vec4 colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
  // The colours must be in place before the blocks are, since a lane takes the one at its own ID
  // while it is set up: lane 2 gets the third, lane 3 the fourth.
  GameManager::Instance()->listGameColor.assign(std::begin(colors), std::end(colors));
  auto snow = Block("block_031_snowmobile.json");
  auto lane = LaneOf(*snow, 2);
  ASSERT_EQ(lane->listChildMeshRenderer.size(), 2u);
  auto body = lane->listChildMeshRenderer[0];
  auto seat = lane->listChildMeshRenderer[1];
  ASSERT_GE(body->materialCount, 2);
  EXPECT_EQ(body->color, colors[2]);
  // The seat keeps its own colour, which shows that the snowmobile does not paint every renderer
  // in its list.
  EXPECT_NE(seat->color, colors[2]);
  EXPECT_NE(lane->GetComponent<MeshPart>()->color, colors[2]);  // the lane marking too
  // A kind with the base colouring paints its vehicle and its own marking.
  auto sleigh = Block("block_019_santa_car.json");
  auto santa = LaneOf(*sleigh, 3);
  ASSERT_EQ(santa->listChildMeshRenderer.size(), 1u);
  EXPECT_EQ(santa->listChildMeshRenderer[0]->color, colors[3]);
  EXPECT_EQ(santa->GetComponent<MeshPart>()->color, colors[3]);
  ExpectNoErrors();
}

// ---- mends ----

TEST_F(RideLanes, ARacerGoneMidRideEndsItQuietly) {
  // The racer is destroyed while the lane still has tweens, curves or clips running for him. The
  // lane must notice that he is gone each time one of them ends, without an error, a landing sound
  // or a release.
  const char* files[] = {"block_005_rope_climb.json", "block_007_hook_gun.json", "block_017_paraglider.json",
                         "block_018_zipline.json",    "block_019_santa_car.json", "block_030_slide_cart.json",
                         "block_031_snowmobile.json"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    auto block = Block(file);
    auto lane = LaneOf(*block, 0);
    Ref<BridgeTrigger> t = lane->trigger;
    auto r = Rider(*block, 0, false);
    const int landings = Plays("player_landing");
    Enter(*r, *lane);
    // One series of events serves all the files. The hook and the cart wait for theirs early on,
    // the paraglider, zipline and cars for theirs after the approach, which the 0.8 s covers as it
    // takes 0.75 s at most.
    r->Raise(RideEvent::HookShot);
    r->Raise(RideEvent::TouchCart);
    StepSeconds(0.8);
    r->Raise(RideEvent::DriveParaglide);
    r->Raise(RideEvent::InCar);
    StepSeconds(0.5);
    // Copied before he is destroyed, since his own table goes with him.
    auto hooks = r->rideHooks;  // what his model would still raise
    Destroy(r->gameObject());
    // Longer than the 5 s climb, so what was under way has had time to end before the old hooks
    // are called.
    StepSeconds(8.0);
    for (auto& [event, hook] : hooks)
      if (hook) hook();
    StepSeconds(1.0);
    EXPECT_EQ(Plays("player_landing"), landings);
    EXPECT_TRUE(t) << "nobody to release";
    Destroy(block->gameObject());
    engine_.Frame();
  }
  ExpectNoErrors();
}

TEST_F(RideLanes, ALaneGoneMidRideLeavesItsHooksSilent) {
  // The rope and the wall are not in this list: they make him a child of their moving part at the
  // take-over, so he would go with the block.
  const char* files[] = {"block_007_hook_gun.json", "block_017_paraglider.json", "block_019_santa_car.json",
                         "block_030_slide_cart.json", "block_031_snowmobile.json"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    auto block = Block(file);
    auto lane = LaneOf(*block, 0);
    auto r = Rider(*block, 0, false);
    Enter(*r, *lane);
    StepSeconds(0.2);  // on his way in, not yet on the vehicle
    // These hooks were registered by the lane and outlive it here, so each must find out for
    // itself that its lane is gone.
    auto hooks = r->rideHooks;
    Destroy(block->gameObject());  // the scene goes
    engine_.Frame();
    for (auto& [event, hook] : hooks)
      if (hook) hook();
    r->Raise(RideEvent::TouchCart);
    StepSeconds(2.0);
    EXPECT_TRUE(r) << "he was not on the vehicle";
    // The dead lane took his controller, and nothing gives it back after that.
    EXPECT_FALSE(r->controller) << "no dead lane lets him go";
    EXPECT_FALSE(Posed(*r, "Slide true"));
    Destroy(r->gameObject());
    engine_.Frame();
  }
  ExpectNoErrors();
}

TEST_F(RideLanes, ACurveThatCannotBeRiddenStillEndsAtTheLanesEnd) {
  struct Case {
    const char* what;
    // A curve is only cut when it has more knots than this, so 99 leaves the shipped curves whole
    // and the case is about the duration alone.
    size_t knots;   // kept of the lane's curve
    float duration;
  };
  const Case cases[] = {{"no knots", 0, 3.f}, {"one knot", 1, 3.f}, {"zero duration", 99, 0.f},
                        {"no time at all", 99, -1.f}};
  for (const auto& ride : kSplineRides)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ride.file) + ", " + c.what);
      // Read anew for each case because the cuts below change it.
      BlockDesc desc = Desc(ride.file);
      for (auto& p : desc.root.children)
        if (p.name == "Lanes")
          for (auto& lanePart : p.children)
            for (auto& q : lanePart.children) {
              // Each part with a curve under each lane is changed, so it does not matter which
              // lane the test rides.
              if (q.spline && q.spline->knots.size() > c.knots) q.spline->knots.resize(c.knots);
              if (q.splineAnimate) q.splineAnimate->duration = c.duration;
            }
      auto block = Block(desc);
      auto lane = LaneOf<SplineRideBridge>(*block, 1);
      Ref<BridgeTrigger> t = lane->trigger;
      auto r = Rider(*block, 1, true);
      Enter(*r, *lane);
      // Raise is tried again each frame until it reports success, as the rides with an approach
      // take their event only after 0.75 s.
      ASSERT_TRUE(StepUntil([&] { return r->Raise(ride.handOver); }, 1.5));
      // Covers the cart's 0.5 s jump, during which the curve has not started yet.
      if (ride.cartJump) StepSeconds(0.6);
      // With no usable curve the ride must still come to its end; 5 s leaves room for the 3 s
      // duration kept in the first two cases.
      ASSERT_TRUE(StepUntil([&] { return Posed(*r, ride.downPose); }, 5.0));
      if (ride.getOut) r->Raise(*ride.getOut);
      engine_.Frame();
      ExpectReleasedAtTheEnd(*r, *lane, t);
      Destroy(block->gameObject());
      Destroy(r->gameObject());
      engine_.Frame();
    }
  // A climb without a path stays put for the climb's time, then jumps to the end.
  BlockDesc rope = Desc("block_005_rope_climb.json");
  for (auto& p : rope.root.children)
    if (p.name == "Lanes")
      for (auto& lanePart : p.children)
        for (auto& q : lanePart.children)
          if (q.spline) q.spline->knots.clear();
  auto block = Block(rope);
  auto lane = LaneOf<IceWallBridge>(*block, 1);
  EXPECT_TRUE(lane->path.empty());
  Ref<BridgeTrigger> t = lane->trigger;
  auto r = Rider(*block, 1, true);
  Enter(*r, *lane);
  // Ten seconds hold the 5 s climb and the jump after it.
  ASSERT_TRUE(StepUntil([&] { return !t; }, 10.0));
  ExpectReleasedAtTheEnd(*r, *lane, t);
  ExpectNoErrors();
}

// Both racers are in the volume at once, and the one with the wrong ID stands at its very centre.
// The lane must pick by ID and not by who is nearest or reported first, and must leave the other
// one as he was.
TEST_F(RideLanes, TwoRacersInOneTriggerStepOnlyTheLanesOwnIsTakenOver) {
  for (const char* file : {"block_006_wall_climb.json", "block_018_zipline.json", "block_030_slide_cart.json"}) {
    SCOPED_TRACE(file);
    auto block = Block(file);
    auto lane = LaneOf(*block, 2);
    auto own = Rider(*block, 2, true);
    auto other = Rider(*block, 3, true);
    const glm::vec3 at = lane->trigger->transform().position();
    other->transform().SetPosition(at);
    own->transform().SetPosition(at + glm::vec3(0.2f, 0.f, 0.f));
    ASSERT_TRUE(StepUntil([&] { return own->stopped; }, 0.2));
    // The stranger stays inside for another half second, so he is also turned away while the ride
    // is going on.
    StepSeconds(0.5);
    EXPECT_FALSE(other->stopped);
    EXPECT_TRUE(other->controller);
    EXPECT_TRUE(other->poses.empty());
    EXPECT_TRUE(lane->trigger->player == own);
    Destroy(block->gameObject());
    Destroy(own->gameObject());
    Destroy(other->gameObject());
    engine_.Frame();
  }
  ExpectNoErrors();
}

// ---- the clips the rides wait on ----

// Each ride's posture leads to a clip that raises the event the ride waits on, and the
// hook gun's "Shot" to its OnShootDone: no ride waits for an event no clip raises.
TEST(RideClips, EveryAnimateRaisesTheEventItsRideWaitsOn) {
  // No lane or racer is needed: the shipped controllers are played on a bare animator, which
  // checks the clips that the tests above replace with Raise.
  Engine engine;
  auto character = LoadAnimatorController("racers/animation/character.json");
  auto gun = LoadAnimatorController("animation/hook_gun.json");
  ASSERT_TRUE(character && gun);
  struct Case {
    std::shared_ptr<const AnimatorController> controller;
    const char* trigger;
    const char* event;
  };
  // The events are the names written in the clips. Some are shared: the paraglider and the zipline
  // wait for the same pair, and so do Santa's car and the snowmobile, each from its own clip.
  const Case cases[] = {
      {character, "Hook On", "HookShot"},         {character, "ParaglidingUp", "OnDriveParaglide"},
      {character, "ParaglidingDown", "OnStopParaglide"}, {character, "ZiplineUp", "OnDriveParaglide"},
      {character, "ZiplineDown", "OnStopParaglide"},     {character, "LenXe", "OnSitInCar"},
      {character, "XuongXe", "OnDownFromCar"},           {character, "SnowmobileUp", "OnSitInCar"},
      {character, "SnowmobileDown", "OnDownFromCar"},    {character, "Ride", "OnTouchCart"},
      {gun, "Shot", "OnShootDone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.trigger) + " -> " + c.event);
    auto object = GameObject::Create("Model");
    auto animator = object->AddComponent<Animator>();
    animator->SetController(c.controller);
    auto receiver = object->AddComponent<AnimationEventReceiver>();
    int raised = 0;
    // The counter is captured by reference, so the object is destroyed before the counter goes out
    // of scope at the end of the round.
    receiver->RegisterAnimationEvent(c.event, std::function<void()>([&raised] { ++raised; }));
    engine.RunFrames(10);  // idling first, as a racer walks up
    animator->SetTrigger(c.trigger);
    engine.RunFrames(180);
    // Exactly once in 180 frames, or 3 s: none would leave the ride waiting, and more than one
    // would mean that the clip repeats its event.
    EXPECT_EQ(raised, 1);
    Destroy(object);
    engine.Frame();
  }
}

}  // namespace
