/*
 * Drives the spline animator by hand with fixed time steps and checks the pose it returns, the
 * notices it raises and when it stops. Play puts the pose at the start, and Update then advances a
 * clock, turns it into a normalized time through the loop mode, shapes that by easing and reads
 * position and rotation from the container. The fixture's callback collects the notices, so their
 * number shows how many updates really moved the animation. Later tests cover bad input and the
 * source of the up direction.
 */
#include "platform/engine/spline/spline_animator.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/engine/math/math_ext.h"

namespace engine {
namespace {

// A tolerance of 0 asks for exact equality, used below where the position should be taken over
// without any arithmetic.
void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectSameRotation(const glm::quat& a, const glm::quat& b, float tol = 1e-4f) {
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped. The dot is the cosine of half the angle between the two, so a tolerance of 1e-4 lets
  // through about 1.6 degrees.
  EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, tol);
}

std::shared_ptr<SplineContainer> Line(const glm::vec3& from, const glm::vec3& to) {
  auto c = std::make_shared<SplineContainer>();
  c->Spline().Add(BezierKnot(from), TangentMode::Linear);
  c->Spline().Add(BezierKnot(to), TangentMode::Linear);
  return c;
}

class SplineAnimatorTest : public ::testing::Test {
 protected:
  // Ten units along +z in two seconds: without easing, z is 5 times the elapsed seconds, which
  // gives the expected numbers in the tests that keep these settings.
  SplineAnimatorTest() {
    animator.Container = Line(glm::vec3(0.0f), glm::vec3(0, 0, 10));
    animator.Duration = 2.0f;
    animator.Updated = [this](const glm::vec3& p, const glm::quat& r) {
      positions.push_back(p);
      rotations.push_back(r);
    };
  }

  SplineAnimatorCore animator;
  std::vector<glm::vec3> positions;
  std::vector<glm::quat> rotations;
};

TEST_F(SplineAnimatorTest, OnceReachesTheEndAndStops) {
  EXPECT_FALSE(animator.IsPlaying());
  animator.Play();
  EXPECT_TRUE(animator.IsPlaying());
  ExpectVecNear(animator.Pose().Position, glm::vec3(0.0f));
  EXPECT_TRUE(positions.empty());  // Play itself raises no notice

  for (int i = 0; i < 7; ++i) animator.Update(0.3f);  // 2.1 s: past the end on the 7th
  EXPECT_FALSE(animator.IsPlaying());
  ASSERT_EQ(positions.size(), 7u);
  // 0.3 s of 2 s is 0.15 of the path, and 0.15 of 10 units is 1.5.
  ExpectVecNear(positions[0], glm::vec3(0, 0, 1.5f), 1e-3f);
  ExpectVecNear(positions.back(), glm::vec3(0, 0, 10));  // landed on the end, not past it
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
  // The clock is clamped too: 2.1 s were fed in but 2.0 is reported.
  EXPECT_FLOAT_EQ(animator.ElapsedTime(), 2.0f);

  // An update after the end still returns a usable pose, the final one, without calling the
  // callback.
  const SplinePose idle = animator.Update(0.3f);
  EXPECT_EQ(positions.size(), 7u);  // stopped: no more notices
  ExpectVecNear(idle.Position, glm::vec3(0, 0, 10));

  animator.Play();  // again from the start
  EXPECT_TRUE(animator.IsPlaying());
  EXPECT_EQ(animator.ElapsedTime(), 0.0f);
  ExpectVecNear(animator.Pose().Position, glm::vec3(0.0f));
}

TEST_F(SplineAnimatorTest, ExactEndFrameIsTheLastOne) {
  animator.Play();
  // Four steps of 0.5 s reach 2.0 exactly. Reaching the duration counts as the end, so no fifth
  // update is needed to stop.
  for (int i = 0; i < 4; ++i) animator.Update(0.5f);
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_EQ(positions.size(), 4u);
  ExpectVecNear(positions.back(), glm::vec3(0, 0, 10));
}

TEST_F(SplineAnimatorTest, PauseHoldsAndRestartRewinds) {
  animator.Play();
  animator.Update(0.5f);
  animator.Pause();
  EXPECT_FALSE(animator.IsPlaying());
  animator.Update(1.0f);
  // The full second passed in while paused is discarded, not saved up for later.
  EXPECT_FLOAT_EQ(animator.ElapsedTime(), 0.5f);
  EXPECT_EQ(positions.size(), 1u);

  // Rewinding and playing are separate: with false the clock and pose go back to the start but the
  // animation stays stopped.
  animator.Restart(false);
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_EQ(animator.ElapsedTime(), 0.0f);
  ExpectVecNear(animator.Pose().Position, glm::vec3(0.0f));
  animator.Restart(true);
  EXPECT_TRUE(animator.IsPlaying());
}

TEST(SplineEasing, CurvesAreSymmetricAndPinned) {
  for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
    SCOPED_TRACE(t);
    // EaseIn and EaseOut are mirror images, and EaseInOut is its own mirror. EaseOut gives 0.75 at
    // 0.5, so EaseIn must give 0.25 there.
    EXPECT_NEAR(ApplyEasing(SplineEasing::EaseIn, t), 1.0f - ApplyEasing(SplineEasing::EaseOut, 1.0f - t), 1e-6f);
    EXPECT_NEAR(ApplyEasing(SplineEasing::EaseInOut, t) + ApplyEasing(SplineEasing::EaseInOut, 1.0f - t), 1.0f,
                1e-6f);
    EXPECT_FLOAT_EQ(ApplyEasing(SplineEasing::None, t), t);
    EXPECT_LE(ApplyEasing(SplineEasing::EaseIn, t), t + 1e-7f);
    EXPECT_GE(ApplyEasing(SplineEasing::EaseOut, t), t - 1e-7f);
  }
  // The ends are tested apart from the loop above, whose summed steps of 0.05 may not land on 1
  // exactly. Input outside 0 to 1 is clamped, so 3 gives 1 and -1 gives 0.
  for (SplineEasing e : {SplineEasing::None, SplineEasing::EaseIn, SplineEasing::EaseOut, SplineEasing::EaseInOut}) {
    EXPECT_EQ(ApplyEasing(e, 0.0f), 0.0f);
    EXPECT_EQ(ApplyEasing(e, 1.0f), 1.0f);
    EXPECT_EQ(ApplyEasing(e, 3.0f), 1.0f);
    EXPECT_EQ(ApplyEasing(e, -1.0f), 0.0f);
  }
  EXPECT_FLOAT_EQ(ApplyEasing(SplineEasing::EaseInOut, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(ApplyEasing(SplineEasing::EaseOut, 0.5f), 0.75f);
}

TEST_F(SplineAnimatorTest, EasingShapesTheDistanceNotTheDuration) {
  animator.Easing = SplineEasing::EaseOut;
  animator.Play();
  animator.Update(1.0f);
  // Half the time becomes 0.75 after easing, which is 7.5 of the 10 units. The second update still
  // ends the run at 2 s.
  ExpectVecNear(positions.back(), glm::vec3(0, 0, 7.5f), 1e-3f);  // ahead of the clock
  animator.Update(1.0f);
  EXPECT_FALSE(animator.IsPlaying());
  ExpectVecNear(positions.back(), glm::vec3(0, 0, 10));
}

TEST_F(SplineAnimatorTest, SpeedMethodTakesLengthOverSpeed) {
  animator.Method = SplineAnimationMethod::Speed;
  animator.MaxSpeed = 4.0f;
  animator.ContainerToWorld = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));  // 20 world units
  animator.Play();
  // The length is measured after the container's transform: 10 units scaled by 2 is 20, and 20 / 4
  // is 5 s. The fixture's Duration of 2 plays no part.
  EXPECT_FLOAT_EQ(animator.GetDuration(), 5.0f);
  animator.Update(2.5f);
  ExpectVecNear(positions.back(), glm::vec3(0, 0, 10), 1e-3f);  // halfway, in world space
  EXPECT_TRUE(animator.IsPlaying());

  // Length over speed has no usable value here, so the run must end on its first update, however
  // short the step.
  animator.MaxSpeed = 0.0f;  // bad speed: jumps to the end instead of hanging
  animator.Play();
  animator.Update(0.01f);
  EXPECT_FALSE(animator.IsPlaying());
  ExpectVecNear(positions.back(), glm::vec3(0, 0, 20));
}

TEST_F(SplineAnimatorTest, LoopModesWrapTheClock) {
  // The duration is 2 s. Loop at 2.5 s is 0.5 s into its second pass, so 0.25. PingPong at 3.5 s
  // has covered 1.75 passes and is on its way back at 2 - 1.75 = 0.25; at 4.5 s it is going
  // forward again, also at 0.25.
  const struct {
    SplineLoopMode mode;
    float elapsed;
    float normalized;
  } cases[] = {
      {SplineLoopMode::Loop, 0.5f, 0.25f},    {SplineLoopMode::Loop, 2.5f, 0.25f},
      {SplineLoopMode::Loop, 5.0f, 0.5f},     {SplineLoopMode::PingPong, 0.5f, 0.25f},
      {SplineLoopMode::PingPong, 3.0f, 0.5f}, {SplineLoopMode::PingPong, 3.5f, 0.25f},
      {SplineLoopMode::PingPong, 4.5f, 0.25f}, {SplineLoopMode::Once, 3.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.elapsed);
    animator.LoopMode = c.mode;
    // Play has to rewind even while the previous case is still looping. Otherwise the second case
    // would begin at 0.5 s and come out at 0.5 instead of 0.25.
    animator.Play();
    // Ten small steps make the clock add up and wrap over several updates, as it would in real
    // use.
    for (int i = 0; i < 10; ++i) animator.Update(c.elapsed / 10.0f);
    EXPECT_NEAR(animator.NormalizedTime(), c.normalized, 1e-4f);
    EXPECT_EQ(animator.IsPlaying(), c.mode != SplineLoopMode::Once);
    ExpectVecNear(animator.Pose().Position, glm::vec3(0, 0, 10.0f * c.normalized), 2e-3f);
  }
}

TEST_F(SplineAnimatorTest, ZeroDurationOrNoContainerStillEnds) {
  animator.Duration = 0.0f;
  animator.Play();
  // Even with no time to spend, Play shows the start; the jump to the end waits for the first
  // update.
  ExpectVecNear(animator.Pose().Position, glm::vec3(0.0f));
  animator.Update(0.016f);
  EXPECT_FALSE(animator.IsPlaying());
  ExpectVecNear(positions.back(), glm::vec3(0, 0, 10));

  animator.Duration = std::nanf("");
  // Loop mode would normally run on without end, but a duration that is not a number stops it at
  // the first update.
  animator.LoopMode = SplineLoopMode::Loop;
  animator.Play();
  animator.Update(0.016f);
  EXPECT_FALSE(animator.IsPlaying());

  // With no container there is no path to follow, yet the clock runs and ends as usual, so code
  // waiting for the end is not stuck.
  SplineAnimatorCore bare;
  bare.Duration = 0.5f;
  bare.Play();
  const SplinePose pose = bare.Update(0.3f);
  EXPECT_TRUE(bare.IsPlaying());
  ExpectVecNear(pose.Position, glm::vec3(0.0f), 0.0f);
  bare.Update(std::nanf(""));  // counts as no time
  EXPECT_FLOAT_EQ(bare.ElapsedTime(), 0.3f);
  // 0.3 + 0.3 passes the 0.5 s duration. Had the NaN entered the clock, the comparison with the
  // duration could never be true.
  bare.Update(0.3f);
  EXPECT_FALSE(bare.IsPlaying());
}

TEST(SplineAnimatorAlignment, RotationFollowsTheChosenAxes) {
  // A ramp heading +x and climbing, on knots rolled 90 degrees about +x.
  auto c = std::make_shared<SplineContainer>();
  // The roll makes the knots' up differ from the world's, so the alignment modes give different
  // rotations.
  const glm::quat roll = math::Euler(90, 0, 0);  // knot up: +z
  c->Spline().Add(BezierKnot(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), roll), TangentMode::Linear);
  c->Spline().Add(BezierKnot(glm::vec3(10, 10, 0), glm::vec3(0.0f), glm::vec3(0.0f), roll), TangentMode::Linear);
  const glm::vec3 forward = glm::normalize(glm::vec3(1, 1, 0));
  const glm::quat yawed = math::Euler(0, 90, 0);

  // With an identity placement, SplineObject and World agree on +y, so those rows cannot tell them
  // apart. The last row rolls the container by 90 degrees, which moves its up to +z.
  const struct {
    SplineAlignment mode;
    glm::mat4 placement;
    glm::vec3 up;  // expected world up hint
  } cases[] = {
      {SplineAlignment::SplineElement, glm::mat4(1.0f), glm::vec3(0, 0, 1)},
      {SplineAlignment::World, glm::mat4(1.0f), glm::vec3(0, 1, 0)},
      {SplineAlignment::SplineObject, glm::mat4(1.0f), glm::vec3(0, 1, 0)},
      {SplineAlignment::SplineObject, glm::mat4_cast(math::Euler(90, 0, 0)), glm::vec3(0, 0, 1)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    SplineAnimatorCore a;
    a.Container = c;
    a.ContainerToWorld = k.placement;
    a.Alignment = k.mode;
    a.Play();
    // The path is straight, so the direction is the same wherever on it half a second lands.
    const SplinePose pose = a.Update(0.5f);
    // The direction is turned by the placement as well: in the last row (1, 1, 0) becomes (1, 0,
    // 1) before normalizing.
    const glm::vec3 f = glm::normalize(glm::mat3(k.placement) * forward);
    ExpectVecNear(pose.Rotation * glm::vec3(0, 0, 1), f);
    ExpectSameRotation(pose.Rotation, math::LookRotation(f, k.up));
  }

  SplineAnimatorCore none;
  none.Container = c;
  none.Alignment = SplineAlignment::None;
  // With alignment None the rotation given beforehand must come through unchanged, although the
  // path heads elsewhere.
  none.SetPose({glm::vec3(0.0f), yawed});
  none.Play();
  ExpectSameRotation(none.Update(0.5f).Rotation, yawed);
}

TEST(SplineAnimatorAlignment, NoDirectionKeepsTheLastRotation) {
  auto c = std::make_shared<SplineContainer>();
  c->Spline().Add(BezierKnot(glm::vec3(3, 0, 3)));  // a single knot: no tangent
  SplineAnimatorCore a;
  a.Container = c;
  const glm::quat old = math::Euler(0, 45, 0);
  a.SetPose({glm::vec3(0.0f), old});
  a.Play();
  const SplinePose pose = a.Update(0.1f);
  ExpectVecNear(pose.Position, glm::vec3(3, 0, 3), 0.0f);
  // Compared exactly: the position moves to the knot, but with no tangent to look along the
  // earlier rotation is kept as it was, not rebuilt.
  EXPECT_EQ(pose.Rotation, old);
}

}  // namespace
}  // namespace engine
