// Bot steering: wandering the block, the departure for the lane at ball size 1.5, the
// straight run along the lane, and the walk back with a used-up ball.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/gameplay/racers/racer_world.h"

namespace racertest {
namespace {

// Puts one bot on the start block and follows its cycle through real frames: wander on the agent,
// plan a departure once the ball is big enough, walk to the lane's entry, run the lane on the
// character controller, then walk back and wander again. The tests force the ball's size with
// ForceScaleTo and watch the flags and targets of M(). SetUp stops short of starting the race, so
// a test calls Play() itself, and those that loop over seeds call Open() again first.
class BotSteering : public RacerWorld {
 protected:
  void SetUp() override { Open(1); }
  BotMovement& M() { return BotMove(1); }
  // Asks before stepping, so a condition that already holds costs no frame, and asks once more
  // after the last one. At 60 frames a second, 3.0 seconds gives at most 180 frames.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
};

TEST_F(BotSteering, FreshBotWandersItsBlockOnTheFirstPlayingFrame) {
  Play();
  // Racer 1 gets the lane with ID 1: x is -8 + 4 * 1 = -4, with the entry at z 22 and the end at z
  // 36.
  EXPECT_EQ(M().targetPos1, glm::vec3(LaneX(1), 0.f, kEntryZ));
  EXPECT_EQ(M().targetPos2, glm::vec3(LaneX(1), 0.f, kEndZ));
  EXPECT_FALSE(M().agent()->enabled());  // set up without a target
  Frames(1);
  EXPECT_TRUE(M().MoveByNavMesh);
  ASSERT_TRUE(M().agent()->enabled());
  EXPECT_TRUE(M().agent()->hasPath());
  // The start block is centred on the origin, so the target's own coordinates are its distance
  // from the block's centre.
  EXPECT_LE(std::abs(M().targetPos.x), BotMovement::kWanderX + 1.f);
  EXPECT_LE(std::abs(M().targetPos.z), BotMovement::kWanderZ + 1.f);
  const glm::vec3 start = Bot(1).transform().position();
  Seconds(1.0);
  EXPECT_GT(glm::length(Bot(1).transform().position() - start), 1.f);
  EXPECT_TRUE(AnimatorOf(Bot(1)).GetBool("Walk"));  // a wandering bot always walks
}

TEST_F(BotSteering, DepartsAWholeNumberOfSecondsAfterItsBallReachesOneAndAHalf) {
  // The wait is drawn at random, so several seeds are tried, with a new world for each.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    Open(1, 1, 0, seed);
    Play();
    Frames(2);
    Bot(1).snowball->ForceScaleTo(1.5f, 0.f);
    // One frame is enough for the bot to notice the size and plan; the clock for the wait starts
    // here.
    Frames(1);
    ASSERT_TRUE(Bot(1).planToMoveToTarget);
    const double planned = engine->time();
    ASSERT_TRUE(RunUntil([&] { return M().IsMovingToBridge; }, 3.0)) << seed;
    const double waited = engine->time() - planned;
    // The distance to the nearest whole second may be three frames at most: 1.02 passes and 1.4
    // fails. With the next bound, that leaves waits of about 0, 1 or 2 seconds.
    EXPECT_NEAR(waited, std::round(waited), 0.05) << seed;
    EXPECT_LE(waited, 2.05) << seed;
    EXPECT_FALSE(Bot(1).planToMoveToTarget);
    EXPECT_EQ(M().targetPos, M().targetPos1);
    EXPECT_NEAR(glm::length(M().agent()->destination() - M().targetPos1), 0.f, 0.05f);
    EXPECT_TRUE(Logged("Bot 1: heads for its lane"));
  }
}

TEST_F(BotSteering, RunsStraightFromTheEntryAndWalksBackWhenTheBallIsUsedUp) {
  Play();
  Frames(2);
  Bot(1).snowball->ForceScaleTo(1.5f, 0.f);
  ASSERT_TRUE(RunUntil([&] { return M().IsMovingToBridge; }, 3.0));
  // MoveByNavMesh turning false marks the handover at the entry, from the agent to the character
  // controller. The wait ends on that very frame, so the position below is still close to
  // targetPos1.
  ASSERT_TRUE(RunUntil([&] { return !M().MoveByNavMesh; }, 10.0));
  EXPECT_FALSE(M().agent()->enabled());
  EXPECT_TRUE(M().characterController()->enabled());
  EXPECT_EQ(M().targetPos, M().targetPos2);
  EXPECT_NEAR(glm::length(Bot(1).transform().position() - M().targetPos1), 0.f, 0.3f);
  Seconds(0.5);
  EXPECT_GT(Bot(1).transform().position().z, kEntryZ + 1.f);  // along the lane

  Bot(1).snowball->ForceScaleTo(0.f, 0.f);
  Frames(1);
  EXPECT_TRUE(M().IsBackToMap);
  EXPECT_EQ(M().targetPos, M().targetPos1);
  EXPECT_TRUE(Logged("Bot 1: ball used up"));
  // The walk back ends where the run began. From there the agent takes over again, and the bot can
  // pick a wander target.
  ASSERT_TRUE(RunUntil([&] { return !M().IsBackToMap; }, 3.0));
  EXPECT_FALSE(M().IsMovingToBridge);
  EXPECT_TRUE(M().MoveByNavMesh);
  EXPECT_TRUE(M().agent()->enabled());
  // It wanders the block of its last set-up again.
  EXPECT_LE(std::abs(M().targetPos.z), BotMovement::kWanderZ + 1.f);
}

TEST_F(BotSteering, FallOrFreezeCancelsAPendingDeparture) {
  for (const bool freeze : {false, true}) {
    SCOPED_TRACE(freeze ? "freeze" : "fall");
    Open(1);
    Play();
    Frames(2);
    Bot(1).snowball->ForceScaleTo(1.5f, 0.f);
    Frames(1);
    // Without a pending plan the checks below would pass without proving a cancellation.
    ASSERT_TRUE(Bot(1).planToMoveToTarget);
    if (freeze)
      Bot(1).Freeze(true);
    else
      Bot(1).Fall();
    // No frame runs between the call and these checks, so Fall and Freeze must drop the plan and
    // stop the agent themselves.
    EXPECT_FALSE(Bot(1).planToMoveToTarget);
    EXPECT_FALSE(M().CanMove);
    EXPECT_TRUE(M().agent()->isStopped);
    // While it cannot move it neither plans nor sets out.
    Seconds(0.9);  // shorter than the fall, shorter than any freeze
    EXPECT_FALSE(Bot(1).planToMoveToTarget);
    EXPECT_FALSE(M().IsMovingToBridge);
  }
}

TEST_F(BotSteering, AfterABlizzardABigEnoughBotDepartsAfterItsDrawnWait) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    Open(1, 1, 0, seed);
    Play();
    Frames(2);
    Bot(1).snowball->ForceScaleTo(1.5f, 0.f);
    Frames(1);
    gm->UseBooster(BoosterType::ICE);
    ASSERT_FALSE(M().CanMove) << seed;
    // The freeze has to end between 4.9 and 5.2 seconds: here the bot is still held, and the next
    // wait allows 0.3 seconds more.
    Seconds(4.9);
    EXPECT_FALSE(M().IsMovingToBridge) << seed;  // frozen all along
    ASSERT_TRUE(RunUntil([&] { return M().CanMove; }, 0.3)) << seed;
    const double thawed = engine->time();
    ASSERT_TRUE(RunUntil([&] { return M().IsMovingToBridge; }, 3.0)) << seed << ": it never sets out";
    // A wait of up to two seconds, counted from the thaw, plus six frames of slack. The time spent
    // frozen does not count.
    EXPECT_LE(engine->time() - thawed, 2.1) << seed;
    EXPECT_EQ(M().targetPos, M().targetPos1) << seed;
  }
}

TEST_F(BotSteering, ABotFrozenOnItsLaneFloorRunsOnAndWalksBackWhenItsBallIsUsedUp) {
  Play();
  Frames(2);
  Bot(1).snowball->ForceScaleTo(1.5f, 0.f);
  ASSERT_TRUE(RunUntil([&] { return !M().MoveByNavMesh; }, 12.0));
  Seconds(0.3);
  M().SetMoveOnBridge(true);  // on the floor of its lane
  gm->UseBooster(BoosterType::ICE);
  const float frozenAt = Bot(1).transform().position().z;
  Seconds(4.9);
  EXPECT_FLOAT_EQ(Bot(1).transform().position().z, frozenAt);
  // Brings the time since the freeze to 5.4 seconds, so the bot has thawed and had some frames to
  // run on.
  Seconds(0.5);
  ASSERT_TRUE(M().CanMove);
  EXPECT_GT(Bot(1).transform().position().z, frozenAt);  // on along the lane
  Bot(1).snowball->ForceScaleTo(0.f, 0.f);  // used up at the deck's growing end
  Frames(1);
  // The walk back has to start while the lane floor flag is still set.
  EXPECT_TRUE(M().IsBackToMap);
  EXPECT_EQ(M().targetPos, M().targetPos1);
  // The test raised this flag by hand, so it also clears it before the bot returns to the snow.
  M().SetMoveOnBridge(false);
  ASSERT_TRUE(RunUntil([&] { return M().MoveByNavMesh; }, 5.0));  // wandering for snow again
}

TEST_F(BotSteering, ABotKnockedDownOnItsWayAlongTheLaneGoesBackToWandering) {
  Play();
  Frames(2);
  Bot(1).snowball->ForceScaleTo(1.5f, 0.f);
  ASSERT_TRUE(RunUntil([&] { return !M().MoveByNavMesh; }, 12.0));
  Bot(1).snowball->Hit(true);  // smashed in a duel
  Bot(1).Fall();
  // Checked before another frame runs: the fall ends the lane run at once.
  EXPECT_FALSE(M().IsMovingToBridge);
  // The fall clip ends by giving control back; the bot heads back to its lane's entry.
  ASSERT_TRUE(RunUntil([&] { return M().CanMove; }, 1.5));
  // The ball is gone, so the bot must not resume the lane when control returns; it is already on
  // its way back.
  EXPECT_TRUE(M().IsBackToMap);
  EXPECT_EQ(M().targetPos, M().targetPos1);
  ASSERT_TRUE(RunUntil([&] { return M().MoveByNavMesh; }, 5.0));
  EXPECT_FALSE(M().IsBackToMap);
  EXPECT_TRUE(M().agent()->enabled());
  const glm::vec3 at = Bot(1).transform().position();
  Seconds(1.0);
  EXPECT_GT(glm::length(Bot(1).transform().position() - at), 1.f);  // it wanders
}

TEST_F(BotSteering, NoFallWhileWalkingBackOrOnALaneFloor) {
  Play();
  Frames(2);
  // The first pass sets just the walk back, the second just the lane floor, so either flag has to
  // block the fall on its own.
  for (int c = 0; c < 2; ++c) {
    M().IsBackToMap = c == 0;
    M().SetMoveOnBridge(c == 1);
    Bot(1).Fall();
    EXPECT_TRUE(M().CanMove) << c;
  }
}

TEST_F(BotSteering, OnTheFinishBlockABotKeepsItsLastLaneTargets) {
  Play();
  Frames(1);
  const glm::vec3 entry = M().targetPos1;
  laneBlock->IsFinishMap = true;
  // The lane block covers z 20 to 40, so at z 30 the set-up finds that block under the bot and not
  // the start block. IsFinishMap has to be set before Init reads it.
  Bot(1).transform().SetPosition({0.f, 0.f, kLaneZ});
  M().Init(1, true);
  EXPECT_TRUE(M().mapTransition == laneBlock);
  EXPECT_EQ(M().targetPos1, entry);
}

TEST_F(BotSteering, SetUpOverNoBlockAndNoLaneChangesOnlyItsFlags) {
  Play();
  Frames(1);
  // Outside both blocks, which reach 20 to either side in x and end at z 40.
  Bot(1).transform().SetPosition({100.f, 5.f, 100.f});
  // Raised by hand to show that Init clears it even when it finds no block, while the lane targets
  // keep their old values.
  M().IsMovingToBridge = true;
  const glm::vec3 entry = M().targetPos1;
  M().Init(1, true);
  EXPECT_FALSE(M().mapTransition);
  EXPECT_FALSE(M().IsMovingToBridge);
  EXPECT_EQ(M().targetPos1, entry);
  const glm::vec3 target = M().targetPos;
  M().RandomTarget();  // no block: no new target
  EXPECT_EQ(M().targetPos, target);
}

}  // namespace
}  // namespace racertest
