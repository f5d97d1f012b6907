// The human's movement: joystick on world axes, smoothed speed with boost and posture
// factors, growth by the intended step, lane floors and turning.
#include <gtest/gtest.h>

#include "platform/engine/math/math_ext.h"
#include "tests/gameplay/racers/racer_world.h"

namespace racertest {
namespace {

class PlayerMovementTest : public RacerWorld {
 protected:
  void SetUp() override {
    Open(0);
    Play();
    Frames(1);
  }
};

TEST_F(PlayerMovementTest, SteadySpeedIsSixTimesBoostAndPostureFactors) {
  struct Case {
    bool boost;
    MoveType posture;
    float speed;
  };
  const Case cases[] = {{false, MoveType::Normal, 6.f},
                        {false, MoveType::RollTop, 9.f},
                        {true, MoveType::Normal, 12.f},
                        {true, MoveType::Slide, 18.f}};
  for (const auto& c : cases) {
    SetUp();
    HumanMove().SetBoostSpeed(c.boost);
    Human().SetMoveType(c.posture);
    Stick(0.f, 1.f);
    Seconds(1.0);
    EXPECT_NEAR(glm::length(HumanMove().CurrentMoveVelocity), c.speed, 1e-3f) << c.speed;
    const float z = Human().transform().position().z;
    Seconds(0.5);
    EXPECT_NEAR(Human().transform().position().z - z, c.speed * 0.5f, 0.02f) << c.speed;
  }
}

TEST_F(PlayerMovementTest, FirstFrameFromRestIsCriticallyDamped) {
  Stick(0.f, 1.f);
  Frames(1);
  EXPECT_NEAR(HumanMove().CurrentMoveVelocity.z, 0.8708f, 1e-4f);
  EXPECT_NEAR(HumanMove().CurrentMoveVelocity.x, 0.f, 1e-6f);
}

TEST_F(PlayerMovementTest, PushingIntoAWallGrowsTheBallAsWalkingWould) {
  Stick(0.f, 1.f);
  Seconds(2.0);
  const float open = Human().snowball->CurrentScale();
  const float walked = Human().transform().position().z;

  SetUp();
  Wall(1.5f);
  Stick(0.f, 1.f);
  Seconds(2.0);
  EXPECT_LT(Human().transform().position().z, 1.2f);  // held by the wall
  EXPECT_NEAR(Human().snowball->CurrentScale(), open, 1e-3f);
  // 2 s at 6 units per second, less the first frames' start-up.
  EXPECT_NEAR(open, 0.05f * 12.f, 0.02f);
  EXPECT_NEAR(walked, 12.f, 0.4f);
}

TEST_F(PlayerMovementTest, OnALaneFloorOnlyForwardAndBackCount) {
  HumanMove().SetMoveOnBridge(true);
  Stick(0.7071f, 0.7071f);
  Seconds(1.0);
  const glm::vec3 p = Human().transform().position();
  EXPECT_NEAR(p.x, 0.f, 1e-4f);
  EXPECT_GT(p.z, 3.f);
}

TEST_F(PlayerMovementTest, TurnsTowardsTheWalkAndNotWhileStandingStill) {
  Human().transform().SetRotation(math::Euler(0.f, 90.f, 0.f));
  Seconds(0.5);
  EXPECT_NEAR(Human().transform().forward().x, 1.f, 1e-4f);  // no stick: no turn
  Stick(0.f, 1.f);
  Frames(1);
  // One moving frame turns by the factor frame time x 20 of the way.
  const float turned = math::Angle(Human().transform().forward(), {1.f, 0.f, 0.f});
  EXPECT_NEAR(turned, 90.f * 20.f / 60.f, 0.5f);
  Seconds(0.5);
  EXPECT_NEAR(Human().transform().forward().z, 1.f, 1e-3f);
}

TEST_F(PlayerMovementTest, NothingMovesWhileHeCannotMoveOrARideFlingsHim) {
  Stick(0.f, 1.f);
  HumanMove().StopMove();
  Seconds(0.5);
  EXPECT_NEAR(Human().transform().position().z, 0.f, 1e-4f);
  EXPECT_FALSE(Human().snowball->IsRolling);
  // Flung through the air by a ride: falls, does not walk; landing ends the fling.
  HumanMove().CanMove = true;
  Human().transform().SetPosition({0.f, 3.f, 0.f});
  HumanMove().Jump(true);
  Frames(10);
  EXPECT_NEAR(Human().transform().position().z, 0.f, 1e-4f);
  EXPECT_LT(Human().transform().position().y, 3.f);
  EXPECT_TRUE(HumanMove().beingPushed);
  Seconds(1.0);
  EXPECT_FALSE(HumanMove().beingPushed);
  EXPECT_GT(Human().transform().position().z, 1.f);
}

}  // namespace
}  // namespace racertest
