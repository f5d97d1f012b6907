#include "platform/engine/spline/spline.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/math/math_ext.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Handle length that makes a cubic hug a quarter circle.
constexpr float kQuarterHandle = 0.5522847f;

void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Spline Straight(float length) {
  Spline s;
  s.Add(BezierKnot(glm::vec3(0.0f)), TangentMode::Linear);
  s.Add(BezierKnot(glm::vec3(0.0f, 0.0f, length)), TangentMode::Linear);
  return s;
}

// Quarter circle of radius r in the xz plane from (0,0,0) heading +z to (r,0,r) heading +x.
Spline QuarterCircle(float r, const glm::quat& endRotation = glm::quat(1, 0, 0, 0)) {
  const float h = kQuarterHandle * r;
  Spline s;
  s.Add(BezierKnot(glm::vec3(0.0f), glm::vec3(0, 0, -h), glm::vec3(0, 0, h)));
  // Tangents are in the knot's frame: undo its rotation so the control point stays put.
  const glm::quat inv = glm::inverse(endRotation);
  s.Add(BezierKnot(glm::vec3(r, 0, r), inv * glm::vec3(-h, 0, 0), inv * glm::vec3(h, 0, 0), endRotation));
  return s;
}

// Distances between points at equal steps of t.
std::vector<float> StepDistances(const Spline& s, int steps) {
  std::vector<float> out;
  glm::vec3 last = s.EvaluatePosition(0.0f);
  for (int i = 1; i <= steps; ++i) {
    const glm::vec3 p = s.EvaluatePosition(static_cast<float>(i) / static_cast<float>(steps));
    out.push_back(glm::length(p - last));
    last = p;
  }
  return out;
}

TEST(SplineEvaluate, StraightLinearSegmentByDistance) {
  const Spline s = Straight(10.0f);
  EXPECT_NEAR(s.GetLength(), 10.0f, 1e-4f);
  const struct {
    float t;
    float z;
  } cases[] = {{0.0f, 0.0f}, {0.25f, 2.5f}, {0.5f, 5.0f}, {0.9f, 9.0f}, {1.0f, 10.0f},
               {1.5f, 10.0f}, {-0.5f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    glm::vec3 p, tangent, up;
    EXPECT_TRUE(s.Evaluate(c.t, p, tangent, up));
    ExpectVecNear(p, glm::vec3(0, 0, c.z), 1e-3f);
    // Even at the ends, where the velocity of a zero-tangent knot vanishes.
    ExpectVecNear(tangent, glm::vec3(0, 0, 1));
    ExpectVecNear(up, glm::vec3(0, 1, 0));
  }
}

TEST(SplineEvaluate, QuarterCircleHasItsArcLength) {
  const float r = 4.0f;
  const Spline s = QuarterCircle(r);
  EXPECT_NEAR(s.GetLength(), kPi / 2.0f * r, 0.01f * kPi / 2.0f * r);
  // Every point keeps its distance from the centre (r, 0, 0).
  for (float t = 0.0f; t <= 1.0f; t += 0.125f)
    EXPECT_NEAR(glm::length(s.EvaluatePosition(t) - glm::vec3(r, 0, 0)), r, 0.01f * r) << t;
  const glm::vec3 mid = s.EvaluatePosition(0.5f);
  ExpectVecNear(mid, glm::vec3(r - r * std::sqrt(0.5f), 0, r * std::sqrt(0.5f)), 0.02f);
  ExpectVecNear(s.EvaluateTangent(0.0f), glm::vec3(0, 0, 1));
  ExpectVecNear(s.EvaluateTangent(0.5f), glm::normalize(glm::vec3(1, 0, 1)), 1e-3f);
  ExpectVecNear(s.EvaluateTangent(1.0f), glm::vec3(1, 0, 0));
}

TEST(SplineEvaluate, EqualStepsOfTCoverEqualDistances) {
  // Very uneven handles: the raw curve parameter crawls at one end and races at the other.
  Spline s;
  s.Add(BezierKnot(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0, 0, 0.2f)));
  s.Add(BezierKnot(glm::vec3(3, 1, 8), glm::vec3(-6, 0, -1), glm::vec3(4, 0, 0)));
  s.Add(BezierKnot(glm::vec3(10, 0, 10), glm::vec3(-0.5f, 0, 0), glm::vec3(0.0f)));
  const int steps = 40;
  const std::vector<float> d = StepDistances(s, steps);
  float sum = 0.0f;
  for (float x : d) sum += x;
  const float expected = s.GetLength() / steps;
  for (float x : d) EXPECT_NEAR(x, expected, 0.02f * expected);
  EXPECT_NEAR(sum, s.GetLength(), 0.005f * s.GetLength());
}

TEST(SplineEvaluate, UpFollowsKnotRotationsAndStaysSquareToTheTangent) {
  // A straight run along +z rolling from upright to 90 degrees about the track.
  Spline s;
  s.Add(BezierKnot(glm::vec3(0.0f)), TangentMode::Linear);
  s.Add(BezierKnot(glm::vec3(0, 0, 10), glm::vec3(0.0f), glm::vec3(0.0f), math::Euler(0, 0, 90)),
        TangentMode::Linear);
  ExpectVecNear(s.EvaluateUpVector(0.0f), glm::vec3(0, 1, 0));
  ExpectVecNear(s.EvaluateUpVector(1.0f), glm::vec3(-1, 0, 0));
  ExpectVecNear(s.EvaluateUpVector(0.5f), glm::normalize(glm::vec3(-1, 1, 0)), 1e-3f);

  // On the quarter circle, a flat knot frame gives a flat up everywhere.
  const Spline q = QuarterCircle(3.0f);
  for (float t : {0.1f, 0.5f, 0.9f}) {
    glm::vec3 p, tangent, up;
    q.Evaluate(t, p, tangent, up);
    ExpectVecNear(up, glm::vec3(0, 1, 0));
    EXPECT_NEAR(glm::dot(up, tangent), 0.0f, 1e-4f);
  }
}

TEST(SplineEvaluate, KnotRotationTurnsTheTangents) {
  // The same curve described with a yawed end knot: its local tangents are turned back.
  const Spline plain = QuarterCircle(2.0f);
  const Spline turned = QuarterCircle(2.0f, math::Euler(0, 90, 0));
  EXPECT_NEAR(turned.GetLength(), plain.GetLength(), 1e-4f);
  for (float t : {0.2f, 0.6f}) ExpectVecNear(turned.EvaluatePosition(t), plain.EvaluatePosition(t));
}

class SplineDegenerate : public ::testing::Test {
 protected:
  static void ExpectFinite(const Spline& s, const glm::vec3& position, const glm::vec3& up) {
    for (float t : {0.0f, 0.3f, 1.0f, 7.0f}) {
      glm::vec3 p, tangent, u;
      s.Evaluate(t, p, tangent, u);
      ExpectVecNear(p, position, 1e-5f);
      ExpectVecNear(tangent, glm::vec3(0.0f), 0.0f);
      ExpectVecNear(u, up, 1e-5f);
    }
    EXPECT_EQ(s.GetLength(), 0.0f);
  }
};

TEST_F(SplineDegenerate, NoKnotsIsTheOrigin) {
  Spline s;
  glm::vec3 p, tangent, up;
  EXPECT_FALSE(s.Evaluate(0.5f, p, tangent, up));
  ExpectFinite(s, glm::vec3(0.0f), glm::vec3(0, 1, 0));
}

TEST_F(SplineDegenerate, OneKnotIsThatKnot) {
  Spline s;
  s.Add(BezierKnot(glm::vec3(1, 2, 3), glm::vec3(0, 0, -1), glm::vec3(0, 0, 1)), TangentMode::AutoSmooth);
  ExpectFinite(s, glm::vec3(1, 2, 3), glm::vec3(0, 1, 0));
  s.SetClosed(true);
  ExpectFinite(s, glm::vec3(1, 2, 3), glm::vec3(0, 1, 0));
}

TEST_F(SplineDegenerate, CoincidentKnotsWithZeroRotationStayFinite) {
  // Knots carrying only a position: zero tangents and all four rotation parts zero.
  const BezierKnot bare(glm::vec3(5, 0, 5), glm::vec3(0.0f), glm::vec3(0.0f), glm::quat(0, 0, 0, 0));
  for (TangentMode mode : {TangentMode::Broken, TangentMode::AutoSmooth, TangentMode::Linear}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Spline s;
    for (int i = 0; i < 3; ++i) s.Add(bare, mode);
    ExpectFinite(s, glm::vec3(5, 0, 5), glm::vec3(0, 1, 0));
  }
}

TEST_F(SplineDegenerate, NonFiniteKnotDataIsReplaced) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Spline s;
  s.Add(BezierKnot(glm::vec3(nan, 0, 0), glm::vec3(0.0f), glm::vec3(0, 0, nan), glm::quat(nan, 0, 0, 0)));
  s.Add(BezierKnot(glm::vec3(0, 0, 4)));
  EXPECT_NEAR(s.GetLength(), 4.0f, 1e-3f);
  for (float t : {0.0f, 0.5f, 1.0f}) {
    glm::vec3 p, tangent, up;
    s.Evaluate(t, p, tangent, up);
    EXPECT_TRUE(Finite(p) && Finite(tangent) && Finite(up));
  }
}

TEST(SplineEvaluate, ZeroRotationKnotsOnARealCurveGiveAFlatUp) {
  Spline s;
  const glm::quat zero(0, 0, 0, 0);
  s.Add(BezierKnot(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), zero), TangentMode::AutoSmooth);
  s.Add(BezierKnot(glm::vec3(0, 5, 3), glm::vec3(0.0f), glm::vec3(0.0f), zero), TangentMode::AutoSmooth);
  s.Add(BezierKnot(glm::vec3(0, 0, 6), glm::vec3(0.0f), glm::vec3(0.0f), zero), TangentMode::AutoSmooth);
  for (float t = 0.0f; t <= 1.0f; t += 0.1f) {
    glm::vec3 p, tangent, up;
    s.Evaluate(t, p, tangent, up);
    ASSERT_TRUE(Finite(p) && Finite(tangent) && Finite(up)) << t;
    EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(up), 1.0f, 1e-4f);
  }
  EXPECT_NEAR(s.EvaluatePosition(0.5f).y, 5.0f, 1e-3f);
}

TEST(SplineTangents, AutoSmoothUsesNeighboursWithAThirdScale) {
  Spline s;
  s.Add(BezierKnot(glm::vec3(0, 0, 0)), TangentMode::AutoSmooth);
  s.Add(BezierKnot(glm::vec3(0, 3, 3)), TangentMode::AutoSmooth);
  s.Add(BezierKnot(glm::vec3(0, 0, 6)), TangentMode::AutoSmooth);
  // Evenly spaced: (next - previous) / 6 each way.
  ExpectVecNear(s[1].TangentOut, glm::vec3(0, 0, 1));
  ExpectVecNear(s[1].TangentIn, glm::vec3(0, 0, -1));
  // Open ends mirror their only chord.
  ExpectVecNear(s[0].TangentOut, glm::vec3(0, 1, 1));
  ExpectVecNear(s[2].TangentIn, glm::vec3(0, 1, -1));

  // Moving a neighbour recomputes the handles; the nearer side weighs more.
  s.SetKnot(2, BezierKnot(glm::vec3(0, 3, 12)));
  const glm::vec3 out = s[1].TangentOut;
  const glm::vec3 in = s[1].TangentIn;
  EXPECT_NEAR(glm::length(out) / glm::length(in), 9.0f / std::sqrt(18.0f), 1e-3f);  // handle ratio = chord ratio
  EXPECT_NEAR(glm::dot(glm::normalize(out), glm::normalize(-in)), 1.0f, 1e-5f);
  EXPECT_GT(out.y, 0.0f);  // leans towards the short chord's rise

  // A rotated knot stores its handles in its own frame; the control points are the same.
  Spline r;
  r.Add(BezierKnot(glm::vec3(0, 0, 0)), TangentMode::AutoSmooth);
  r.Add(BezierKnot(glm::vec3(0, 3, 3), glm::vec3(0.0f), glm::vec3(0.0f), math::Euler(20, 70, 10)),
        TangentMode::AutoSmooth);
  r.Add(BezierKnot(glm::vec3(0, 0, 6)), TangentMode::AutoSmooth);
  ExpectVecNear(r[1].OutControlPoint(), glm::vec3(0, 3, 4));
  ExpectVecNear(r[1].InControlPoint(), glm::vec3(0, 3, 2));
}

TEST(SplineTangents, ModesControlTheHandles) {
  Spline s;
  s.Add(BezierKnot(glm::vec3(0.0f), glm::vec3(0, 0, -2), glm::vec3(0, 4, 2)));
  s.Add(BezierKnot(glm::vec3(0, 0, 10), glm::vec3(0, 4, -2), glm::vec3(0, 0, 2)));
  EXPECT_EQ(s.GetTangentMode(0), TangentMode::Broken);
  EXPECT_GT(s.GetLength(), 10.5f);  // bowed by the given handles

  s.SetTangentMode(TangentMode::Linear);
  ExpectVecNear(s[0].TangentOut, glm::vec3(0.0f), 0.0f);
  EXPECT_NEAR(s.GetLength(), 10.0f, 1e-4f);
  ExpectVecNear(s.EvaluatePosition(0.5f), glm::vec3(0, 0, 5), 1e-3f);

  // Two auto-smooth knots on an open spline: a straight line too.
  s.SetTangentMode(TangentMode::AutoSmooth);
  EXPECT_NEAR(s.GetLength(), 10.0f, 1e-4f);
  EXPECT_TRUE(s.SetTangentMode(1, TangentMode::Broken));
  EXPECT_EQ(s.GetTangentMode(1), TangentMode::Broken);
  EXPECT_FALSE(s.SetTangentMode(5, TangentMode::Broken));
}

TEST(SplineTangents, AutoSmoothRingIsNearlyACircle) {
  const float r = 5.0f;
  const int n = 8;
  Spline s;
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / n;
    s.Add(BezierKnot(glm::vec3(r * std::sin(a), 0, r * std::cos(a))), TangentMode::AutoSmooth);
  }
  s.SetClosed(true);
  EXPECT_NEAR(s.GetLength(), 2.0f * kPi * r, 0.01f * 2.0f * kPi * r);
  for (float t = 0.0f; t < 1.0f; t += 0.05f) EXPECT_NEAR(glm::length(s.EvaluatePosition(t)), r, 0.02f * r);
  ExpectVecNear(s.EvaluatePosition(1.0f), s.EvaluatePosition(0.0f), 1e-3f);
}

TEST(SplineTangents, CoincidentNeighboursMakeNoLoop) {
  // A repeated knot in the middle of an auto-smooth run adds no length.
  Spline s;
  for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 5), glm::vec3(0, 0, 5), glm::vec3(0, 0, 10)})
    s.Add(BezierKnot(p), TangentMode::AutoSmooth);
  EXPECT_NEAR(s.GetLength(), 10.0f, 1e-3f);
  for (float t = 0.0f; t <= 1.0f; t += 0.1f) ExpectVecNear(s.EvaluateTangent(t), glm::vec3(0, 0, 1), 1e-3f);
}

TEST(SplineEditing, EditsRebuildTheLengthAndRejectBadIndices) {
  Spline s = Straight(10.0f);
  EXPECT_NEAR(s.GetLength(), 10.0f, 1e-4f);
  s.Add(BezierKnot(glm::vec3(10, 0, 10)), TangentMode::Linear);
  EXPECT_NEAR(s.GetLength(), 20.0f, 1e-4f);
  s.SetClosed(true);  // back across the diagonal
  EXPECT_NEAR(s.GetLength(), 20.0f + std::sqrt(200.0f), 1e-3f);
  s.SetClosed(false);

  EXPECT_TRUE(s.Insert(1, BezierKnot(glm::vec3(0, 0, -5)), TangentMode::Linear));
  EXPECT_EQ(s.Count(), 4u);
  EXPECT_NEAR(s.GetLength(), 5.0f + 15.0f + 10.0f, 1e-3f);
  EXPECT_TRUE(s.RemoveAt(1));
  EXPECT_NEAR(s.GetLength(), 20.0f, 1e-4f);
  EXPECT_TRUE(s.SetKnot(2, BezierKnot(glm::vec3(0, 0, 30))));
  EXPECT_EQ(s.GetTangentMode(2), TangentMode::Linear);
  EXPECT_NEAR(s.GetLength(), 30.0f, 1e-4f);
  EXPECT_TRUE(s.Insert(3, BezierKnot(glm::vec3(0, 0, 31))));  // at the end is an append
  EXPECT_EQ(s.Count(), 4u);

  EXPECT_FALSE(s.Insert(9, BezierKnot()));
  EXPECT_FALSE(s.RemoveAt(4));
  EXPECT_FALSE(s.SetKnot(4, BezierKnot()));
  ExpectVecNear(s[99].Position, glm::vec3(0.0f), 0.0f);
  EXPECT_EQ(s.Count(), 4u);

  s.Clear();
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s.GetLength(), 0.0f);
}

TEST(SplineEvaluate, ZeroLengthStartAndEndAreSkipped) {
  // Repeated first and last knots must not stall the start or kill the end tangent.
  Spline s;
  for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 0), glm::vec3(4, 0, 0), glm::vec3(4, 0, 0)})
    s.Add(BezierKnot(p), TangentMode::Linear);
  EXPECT_NEAR(s.GetLength(), 4.0f, 1e-4f);
  ExpectVecNear(s.EvaluateTangent(0.0f), glm::vec3(1, 0, 0));
  ExpectVecNear(s.EvaluateTangent(1.0f), glm::vec3(1, 0, 0));
  ExpectVecNear(s.EvaluatePosition(0.5f), glm::vec3(2, 0, 0), 1e-3f);
}

}  // namespace
}  // namespace engine
