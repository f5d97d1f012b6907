/*
 * Checks the float, vector and quaternion helpers against hand-worked numbers and against
 * properties that must hold, such as not passing a target. SmoothDamp is stepped frame by frame
 * with its velocity carried between calls, the scalar and vector forms side by side. The rotation
 * tests share one convention: angles in degrees, +z forward, +y up. Rotations are mostly compared
 * as rotations, or by where they send a vector, because equal rotations can have different
 * components or angles.
 */
#include "platform/engine/math/math_ext.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine::math {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// With a tol of 0 this passes only on an exact match, which several calls below rely on.
void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b, float tol = 1e-4f) {
  // For unit quaternions this value is the cosine of half the angle between the two rotations. It
  // falls off slowly near 1, so a tol of 1e-4 still admits a difference of about 1.6 degrees.
  EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, tol);
}

// Values worked out by hand from the critically damped step, run frame by frame
// from 0 towards 10 with the velocity starting at 0.
struct SmoothDampCase {
  float smoothTime;
  float maxSpeed;
  float dt;
  int frames;
  float position;
  float velocity;
};

class SmoothDampTable : public ::testing::TestWithParam<SmoothDampCase> {};

TEST_P(SmoothDampTable, MatchesWorkedValues) {
  const auto& c = GetParam();
  float x = 0.0f;
  float v = 0.0f;
  glm::vec3 p(0.0f);
  glm::vec3 pv(0.0f);
  // (1, 2, -2) has length 3, so dir is (1/3, 2/3, -2/3) and dir * 10 lies exactly as far away as
  // the scalar target.
  const glm::vec3 dir = glm::normalize(glm::vec3(1.0f, 2.0f, -2.0f));
  for (int i = 0; i < c.frames; ++i) {
    // v and pv are read and updated by each call. They must outlive the loop body, or every frame
    // would start again from rest.
    x = SmoothDamp(x, 10.0f, v, c.smoothTime, c.maxSpeed, c.dt);
    p = SmoothDamp(p, dir * 10.0f, pv, c.smoothTime, c.maxSpeed, c.dt);
  }
  EXPECT_NEAR(x, c.position, 1e-3f);
  EXPECT_NEAR(v, c.velocity, 2e-3f);
  // The vector form is the scalar one along the line to the target.
  ExpectVecNear(p, dir * c.position, 2e-3f);
  ExpectVecNear(pv, dir * c.velocity, 5e-3f);
}

// In the first frame the step is proportional to the distance pulled over. A cap of 1.5 out of 10
// units therefore gives 0.15 of the uncapped row: 0.0559201 * 0.15 = 0.0083880 for position and
// 6.6293866 * 0.15 = 0.9944080 for velocity.
INSTANTIATE_TEST_SUITE_P(
    FromZeroToTen, SmoothDampTable,
    ::testing::Values(SmoothDampCase{0.3f, kInf, 1.0f / 60.0f, 1, 0.0559201f, 6.6293866f},
                      SmoothDampCase{0.3f, kInf, 1.0f / 60.0f, 2, 0.2104122f, 11.866167f},
                      SmoothDampCase{0.3f, kInf, 1.0f / 60.0f, 10, 3.0404327f, 24.419534f},
                      SmoothDampCase{0.3f, kInf, 1.0f / 60.0f, 60, 9.9015913f, 0.5704852f},
                      // maxSpeed 5 caps the pull to 5 * 0.3 = 1.5 units of distance.
                      SmoothDampCase{0.3f, 5.0f, 1.0f / 60.0f, 1, 0.0083880f, 0.9944080f},
                      SmoothDampCase{0.3f, 5.0f, 1.0f / 60.0f, 60, 4.5009688f, 4.8632531f},
                      SmoothDampCase{1.0f, kInf, 0.1f, 5, 2.6326822f, 7.3673178f},
                      SmoothDampCase{1.0f, kInf, 0.1f, 30, 9.8251062f, 0.2998180f}));

TEST(SmoothDamp, StopsAtTheTargetInsteadOfOvershooting) {
  // At 50 units a second one frame covers about 0.83, far more than the 0.01 left. The result must
  // land exactly on the target and the velocity must be cleared, or the next frame would carry on
  // past it.
  float v = 50.0f;
  EXPECT_EQ(SmoothDamp(9.99f, 10.0f, v, 0.3f, kInf, 1.0f / 60.0f), 10.0f);
  EXPECT_EQ(v, 0.0f);

  glm::vec3 pv(0.0f, 0.0f, 50.0f);
  ExpectVecNear(SmoothDamp(glm::vec3(0, 0, 9.99f), glm::vec3(0, 0, 10), pv, 0.3f, kInf, 1.0f / 60.0f),
                glm::vec3(0, 0, 10), 0.0f);
  ExpectVecNear(pv, glm::vec3(0.0f), 0.0f);
}

TEST(SmoothDamp, ApproachesMonotonicallyAndSettles) {
  float x = 0.0f, v = 0.0f;
  // 600 frames are 10 seconds, or 50 smooth times. The target lies below the start, so x may fall
  // or stand still but must not rise.
  for (int i = 0; i < 600; ++i) {
    const float next = SmoothDamp(x, -4.0f, v, 0.2f, kInf, 1.0f / 60.0f);
    ASSERT_LE(next, x);
    ASSERT_GE(next, -4.0f);
    x = next;
  }
  EXPECT_NEAR(x, -4.0f, 1e-4f);
}

TEST(SmoothDamp, ZeroOrBadStepChangesNothing) {
  float v = 3.0f;
  // A step of zero must also leave the velocity alone, so that motion resumes at the same speed
  // afterwards.
  EXPECT_EQ(SmoothDamp(1.0f, 10.0f, v, 0.3f, kInf, 0.0f), 1.0f);
  EXPECT_EQ(v, 3.0f);
  EXPECT_EQ(SmoothDamp(1.0f, 10.0f, v, 0.0f, kInf, std::nanf("")), 1.0f);
  // A zero smooth time still gives a finite result.
  const float r = SmoothDamp(1.0f, 10.0f, v, 0.0f, kInf, 1.0f / 60.0f);
  EXPECT_TRUE(std::isfinite(r));
  EXPECT_TRUE(std::isfinite(v));
}

TEST(Euler, AppliesZThenXThenY) {
  struct Case {
    glm::vec3 angles;
    glm::vec3 in;
    glm::vec3 out;
  };
  // The single-angle rows fix the sign of each axis. Only rows with two or three angles can tell
  // one order of application from another.
  const Case cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw turns forward to +x
      {{0, 30, 0}, {0, 0, 1}, {0.5f, 0, 0.8660254f}},
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch down
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll
      // x before y: forward pitched to -y stays there under the yaw.
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      // z before x: +x rolled to +y, then pitched to +z, then yawed to +x.
      {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "angles " << c.angles.x << "," << c.angles.y << "," << c.angles.z);
    ExpectVecNear(Euler(c.angles) * c.in, c.out);
  }
  // glm's angle-axis gives the same yaw.
  ExpectSameRotation(Euler(0, 37, 0), glm::angleAxis(glm::radians(37.0f), glm::vec3(0, 1, 0)));
}

TEST(Euler, RoundTripsThroughDegrees) {
  struct Case {
    glm::vec3 in;
    glm::vec3 out;  // wrapped into [0, 360)
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{47.467297f, 2.743f, 0}, {47.467297f, 2.743f, 0}},
      {{0, 180, 0}, {0, 180, 0}},
      {{80, 300, 170}, {80, 300, 170}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 725, 0}, {0, 5, 0}},
      // Pitch past 90 comes back as the equivalent angles with pitch in range.
      {{100, 0, 0}, {80, 180, 180}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.in.x << "," << c.in.y << "," << c.in.z);
    const glm::vec3 e = ToEuler(Euler(c.in));
    ExpectVecNear(e, c.out, 2e-3f);
    // Compares the rotations as well as the angles, because different angles can describe one
    // rotation: a pitch of 100 comes back as (80, 180, 180).
    ExpectSameRotation(Euler(e), Euler(c.in));
  }
}

// At these pitches roll and yaw turn about the same vertical line, so only their combination can
// be recovered. With yaw 30 and roll 20 it is a yaw of 10 at pitch 90 and of 50 at pitch -90, the
// latter pitch reading as 270.
TEST(Euler, StraightUpOrDownFoldsRollIntoYaw) {
  for (float pitch : {90.0f, -90.0f}) {
    const glm::quat q = Euler(pitch, 30.0f, 20.0f);
    const glm::vec3 e = ToEuler(q);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_GE(e.x, 0.0f);
    EXPECT_LT(e.y, 360.0f);
    ExpectSameRotation(Euler(e), q, 1e-3f);
  }
}

TEST(Euler, ZeroQuaternionReadsAsIdentity) {
  ExpectVecNear(ToEuler(glm::quat(0, 0, 0, 0)), glm::vec3(0.0f), 0.0f);
}

TEST(LookRotation, TurnsForwardOntoTheDirection) {
  const glm::vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {0.3f, -0.4f, 2.0f}, {-1, 1, 0}};
  for (const auto& d : dirs) {
    const glm::quat q = LookRotation(d, glm::vec3(0, 1, 0));
    const glm::vec3 f = glm::normalize(d);
    ExpectVecNear(q * glm::vec3(0, 0, 1), f);
    // +y stays in the plane of up and forward, on up's side.
    const glm::vec3 y = q * glm::vec3(0, 1, 0);
    // The cross product is perpendicular to both f and up, so a zero dot product puts y in their
    // plane.
    EXPECT_NEAR(glm::dot(glm::cross(f, glm::vec3(0, 1, 0)), y), 0.0f, 1e-4f);
    EXPECT_GT(y.y, 0.0f);
  }
  ExpectSameRotation(LookRotation(glm::vec3(1, 0, 0)), Euler(0, 90, 0));
}

// Neither a zero nor a NaN vector has a direction, so the third argument must come back unchanged,
// component for component.
TEST(LookRotation, ZeroDirectionKeepsTheOldRotation) {
  const glm::quat old = Euler(10, 20, 30);
  const glm::quat q = LookRotation(glm::vec3(0.0f), glm::vec3(0, 1, 0), old);
  EXPECT_EQ(q, old);
  EXPECT_EQ(LookRotation(glm::vec3(std::nanf(""), 0, 0), glm::vec3(0, 1, 0), old), old);
}

// With up parallel to forward the roll is undetermined, so only the forward axis is checked.
TEST(LookRotation, UpAlongForwardStillLooksThatWay) {
  for (const glm::vec3 d : {glm::vec3(0, 1, 0), glm::vec3(0, -3, 0)}) {
    const glm::quat q = LookRotation(d, glm::vec3(0, 1, 0));
    ExpectVecNear(q * glm::vec3(0, 0, 1), glm::normalize(d));
  }
  ExpectVecNear(LookRotation(glm::vec3(0, 0, -1), glm::vec3(0, 0, 1)) * glm::vec3(0, 0, 1),
                glm::vec3(0, 0, -1));
}

TEST(Angles, SignedAngleFollowsTheAxis) {
  const glm::vec3 up(0, 1, 0);
  EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, up), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle({0, 0, 1}, {-1, 0, 0}, up), -90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, -up), -90.0f, 1e-4f);
  // Opposite vectors have a zero cross product and so no natural sign; +180 is expected, and the
  // lengths 2 and 5 do not matter.
  EXPECT_NEAR(SignedAngle({0, 0, 2}, {0, 0, -5}, up), 180.0f, 1e-3f);
  EXPECT_EQ(SignedAngle({0, 0, 0}, {1, 0, 0}, up), 0.0f);
  EXPECT_NEAR(Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);

  // The shortest turn may cross 0: from 350 to 10 it is +20, not -340. An exact half turn counts
  // as +180.
  EXPECT_NEAR(DeltaAngle(350.0f, 10.0f), 20.0f, 1e-4f);
  EXPECT_NEAR(DeltaAngle(10.0f, 350.0f), -20.0f, 1e-4f);
  EXPECT_NEAR(DeltaAngle(0.0f, 180.0f), 180.0f, 1e-4f);
  EXPECT_NEAR(DeltaAngle(0.0f, 540.0f), 180.0f, 1e-4f);
}

TEST(Slerp, ClampsAndTakesTheShortWay) {
  const glm::quat a = Euler(0, 10, 0);
  const glm::quat b = Euler(0, 70, 0);
  ExpectSameRotation(Slerp(a, b, 0.5f), Euler(0, 40, 0));
  ExpectSameRotation(Slerp(a, b, 2.0f), b);
  ExpectSameRotation(Slerp(a, b, -1.0f), a);
  // -b is the same rotation; the blend must not swing the long way round.
  ExpectSameRotation(Slerp(a, -b, 0.5f), Euler(0, 40, 0));
  ExpectSameRotation(Slerp(glm::quat(0, 0, 0, 0), b, 0.0f), glm::quat(1, 0, 0, 0));
}

TEST(Scalars, WrapClampAndStep) {
  EXPECT_FLOAT_EQ(Repeat(7.5f, 3.0f), 1.5f);
  EXPECT_FLOAT_EQ(Repeat(-0.5f, 3.0f), 2.5f);
  // In float, 3 - 1e-9 rounds to 3, so adding the length is not enough to keep the result below
  // it.
  EXPECT_LT(Repeat(-1e-9f, 3.0f), 3.0f);
  EXPECT_EQ(Repeat(5.0f, 0.0f), 0.0f);
  // The value wraps over twice the length and folds back in the second half: 2.5 gives 4 - 2.5 =
  // 1.5, 5 wraps to 1, and -0.5 wraps to 3.5, which gives 0.5.
  EXPECT_FLOAT_EQ(PingPong(2.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(PingPong(5.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(PingPong(-0.5f, 2.0f), 0.5f);

  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 3.0f), 4.0f);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -3.0f), 2.0f);
  EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
  EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // Equal ends would divide by zero; the answer is 0 instead.
  EXPECT_EQ(InverseLerp(2.0f, 2.0f, 9.0f), 0.0f);

  EXPECT_FLOAT_EQ(MoveTowards(1.0f, 5.0f, 1.5f), 2.5f);
  EXPECT_FLOAT_EQ(MoveTowards(1.0f, 5.0f, 10.0f), 5.0f);
  EXPECT_FLOAT_EQ(MoveTowards(5.0f, 1.0f, 1.5f), 3.5f);
  // The whole distance is 5, so a step of 2.5 goes halfway.
  ExpectVecNear(MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 2.5f), glm::vec3(1.5f, 2.0f, 0), 1e-5f);
  ExpectVecNear(MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 9.0f), glm::vec3(3, 4, 0), 0.0f);

  // The tolerance grows with the values: a gap of 0.5 passes at a million, while 0.0001 fails at
  // 1.
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_TRUE(Approximately(0.0f, 0.0f));
  EXPECT_FALSE(Approximately(0.0f, 1e-30f));
}

}  // namespace
}  // namespace engine::math
