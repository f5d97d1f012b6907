#include "platform/engine/curve/animation_curve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, HermiteBetweenKeys) {
  // Worked by hand from the Hermite basis h00, h10, h01, h11 at s = (t - t0) / (t1 - t0).
  const AnimationCurve flat{Keyframe(0, 0), Keyframe(1, 1)};
  EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);  // h01(0.25)

  // Over 2 s with slopes 2 out and -1 in: at s = 0.5, 0.125*2*2 + 0.5*1 + 0.125*2*1.
  const AnimationCurve sloped{Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0)};
  EXPECT_FLOAT_EQ(sloped.Evaluate(1.0f), 1.25f);
  // s = 0.25: h10 = 0.140625, h01 = 0.15625, h11 = -0.046875.
  EXPECT_NEAR(sloped.Evaluate(0.5f), 0.140625f * 4.0f + 0.15625f + 0.046875f * 2.0f, 1e-6f);

  // Each stretch uses its own two keys.
  const AnimationCurve three{Keyframe(0, 0), Keyframe(1, 10, 0, 0), Keyframe(3, 4)};
  EXPECT_FLOAT_EQ(three.Evaluate(1.0f), 10.0f);
  EXPECT_FLOAT_EQ(three.Evaluate(2.0f), 7.0f);
  EXPECT_FLOAT_EQ(three.Evaluate(0.5f), 5.0f);
}

TEST(AnimationCurve, EmptyOneKeyAndSteps) {
  const AnimationCurve empty;
  EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);
  EXPECT_EQ(empty.Average(10), 0.0f);

  AnimationCurve one;
  one.AddKey(2.0f, 7.0f);
  for (float t : {-5.0f, 2.0f, 9.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f);
  one.postWrapMode = WrapMode::Loop;
  EXPECT_EQ(one.Evaluate(9.0f), 7.0f);
  EXPECT_EQ(one.Average(8), 7.0f);

  // An infinite tangent holds the first value until the next key.
  const AnimationCurve step{Keyframe(0, 1, 0, kInf), Keyframe(1, 5, 0, 0)};
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
  const AnimationCurve stepIn{Keyframe(0, 1), Keyframe(1, 5, -kInf, 0)};
  EXPECT_EQ(stepIn.Evaluate(0.5f), 1.0f);

  const AnimationCurve ramp = AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_EQ(ramp.Evaluate(std::nanf("")), 0.0f);
}

TEST(AnimationCurve, WrapModes) {
  // A ramp from 0 at t = 0 to 4 at t = 2.
  const struct {
    WrapMode mode;
    float t;
    float value;
  } cases[] = {
      {WrapMode::ClampForever, -1.0f, 0.0f}, {WrapMode::ClampForever, 3.0f, 4.0f},
      {WrapMode::Once, -1.0f, 0.0f},         {WrapMode::Once, 30.0f, 4.0f},
      {WrapMode::Loop, 3.0f, 2.0f},          {WrapMode::Loop, 5.5f, 3.0f},
      {WrapMode::Loop, -0.5f, 3.0f},         {WrapMode::Loop, 4.0f, 0.0f},
      {WrapMode::PingPong, 2.5f, 3.0f},      {WrapMode::PingPong, 4.0f, 0.0f},
      {WrapMode::PingPong, 5.0f, 2.0f},      {WrapMode::PingPong, -0.5f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.t);
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 4);
    curve.preWrapMode = c.mode;
    curve.postWrapMode = c.mode;
    EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-5f);
  }
  // The two sides wrap independently.
  AnimationCurve mixed = AnimationCurve::Linear(0, 0, 2, 4);
  mixed.preWrapMode = WrapMode::Loop;
  EXPECT_NEAR(mixed.Evaluate(-0.5f), 3.0f, 1e-5f);
  EXPECT_NEAR(mixed.Evaluate(2.5f), 4.0f, 1e-5f);
}

TEST(AnimationCurve, Helpers) {
  const AnimationCurve linear = AnimationCurve::Linear(1, 2, 3, 6);
  EXPECT_FLOAT_EQ(linear.Evaluate(2.0f), 4.0f);
  EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 3.0f);
  EXPECT_FLOAT_EQ(linear[0].outTangent, 2.0f);
  EXPECT_FLOAT_EQ(linear[1].inTangent, 2.0f);

  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
  EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 5.0f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 1.5625f);  // h01(0.25) * 10
  EXPECT_EQ(ease[0].outTangent, 0.0f);

  const AnimationCurve constant = AnimationCurve::Constant(0, 5, 3);
  for (float t : {-1.0f, 0.0f, 2.2f, 5.0f, 8.0f}) EXPECT_FLOAT_EQ(constant.Evaluate(t), 3.0f);

  // Equal times: a single key, never a division by zero.
  for (const AnimationCurve& c : {AnimationCurve::Linear(1, 2, 1, 6), AnimationCurve::EaseInOut(1, 2, 1, 6)}) {
    EXPECT_EQ(c.length(), 1u);
    EXPECT_EQ(c.Evaluate(5.0f), 2.0f);
  }
}

TEST(AnimationCurve, KeyEditing) {
  AnimationCurve c;
  EXPECT_EQ(c.AddKey(2.0f, 20.0f), 0);
  EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);
  EXPECT_EQ(c.AddKey(1.0f, 10.0f), 1);
  EXPECT_EQ(c.AddKey(1.0f, 99.0f), -1);  // that time is taken
  EXPECT_EQ(c.AddKey(std::nanf(""), 1.0f), -1);
  ASSERT_EQ(c.length(), 3u);
  EXPECT_EQ(c[2].value, 20.0f);

  EXPECT_EQ(c.MoveKey(0, Keyframe(3.0f, 30.0f)), 2);  // moved to the end
  EXPECT_EQ(c[0].time, 1.0f);
  EXPECT_EQ(c.MoveKey(0, Keyframe(2.0f, 5.0f)), -1);  // would collide: unchanged
  EXPECT_EQ(c[0].value, 10.0f);
  EXPECT_EQ(c.MoveKey(1, Keyframe(2.0f, 25.0f)), 1);  // same time, new value
  EXPECT_EQ(c[1].value, 25.0f);
  EXPECT_EQ(c.MoveKey(7, Keyframe(9.0f, 0.0f)), -1);

  EXPECT_TRUE(c.RemoveKey(1));
  EXPECT_FALSE(c.RemoveKey(5));
  EXPECT_EQ(c.length(), 2u);
  EXPECT_EQ(c[9].value, 0.0f);

  // NaN tangents read as flat.
  AnimationCurve n{Keyframe(0, 0, 0, std::nanf("")), Keyframe(1, 1)};
  EXPECT_FLOAT_EQ(n.Evaluate(0.5f), 0.5f);
}

TEST(AnimationCurve, AverageIsTheMeanOverTheRange) {
  EXPECT_NEAR(AnimationCurve::Linear(0, 0, 1, 1).Average(10), 0.5f, 1e-6f);
  EXPECT_NEAR(AnimationCurve::EaseInOut(0, 0, 1, 1).Average(100), 0.5f, 1e-6f);
  EXPECT_NEAR(AnimationCurve::Constant(0, 1, 3).Average(1), 3.0f, 1e-6f);

  // Exact mean of a Hermite stretch: (v0 + v1) / 2 + dt * (out0 - in1) / 12 = 0.5 + 2 * 3 / 12.
  const AnimationCurve sloped{Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0)};
  EXPECT_NEAR(sloped.Average(1000), 1.0f, 1e-5f);

  // An explicit range past the keys follows the wrap modes.
  AnimationCurve ramp = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_NEAR(ramp.Average(400, 0.0f, 4.0f), 3.0f, 1e-4f);  // clamped at 4 for the second half
  ramp.postWrapMode = WrapMode::Loop;
  EXPECT_NEAR(ramp.Average(400, 0.0f, 4.0f), 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(ramp.Average(0, 1.0f, 1.0f), 2.0f);  // no span: the value there
}

}  // namespace
}  // namespace engine
