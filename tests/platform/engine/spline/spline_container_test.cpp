/*
 * Checks that a spline container gives the same curve in local space and through a world matrix. A
 * bent two-knot spline and a matrix that moves, turns and scales feed most tests, and the expected
 * world values are built by mapping the local results by hand. Where scaling differs per axis no
 * such shortcut exists for the length, so a densely sampled curve serves as the reference. The
 * other cases cover an empty container, a spline index out of range and a matrix that flattens
 * everything to a point.
 */
#include "platform/engine/spline/spline_container.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

// A tolerance of 0 asks for equal values, and a NaN fails at any tolerance because its comparison
// is false.
void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A bend from the origin along +z curving over to +x.
engine::Spline Bend() {
  engine::Spline s;
  s.Add(BezierKnot(glm::vec3(0.0f), glm::vec3(0, 0, -2), glm::vec3(0, 0, 2)));
  s.Add(BezierKnot(glm::vec3(4, 1, 4), glm::vec3(-2, 0, 0), glm::vec3(2, 0, 0)));
  return s;
}

glm::mat4 Placement() {
  // glm multiplies on the right, so a point is scaled first, then yawed, then moved: (0, 0, 1)
  // becomes (0, 0, 2), (2, 0, 0) and finally (12, -2, 30).
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(10, -2, 30));
  m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 1, 0));
  return glm::scale(m, glm::vec3(2.0f));
}

// Length of the mapped curve measured from densely sampled world points.
float SampledWorldLength(const SplineContainer& c, const glm::mat4& m) {
  float total = 0.0f;
  glm::vec3 last = c.EvaluateWorldPosition(m, 0.0f);
  // Chords cut corners, so the sum falls slightly short of the true length; 4000 of them keep that
  // well inside the 0.2% the caller allows.
  for (int i = 1; i <= 4000; ++i) {
    const glm::vec3 p = c.EvaluateWorldPosition(m, static_cast<float>(i) / 4000.0f);
    total += glm::length(p - last);
    last = p;
  }
  return total;
}

TEST(SplineContainer, FirstSplineIsTheMainOne) {
  SplineContainer c;
  ASSERT_EQ(c.Splines.size(), 1u);
  c.Spline().Add(BezierKnot(glm::vec3(1, 2, 3)));
  ExpectVecNear(c.EvaluatePosition(0.5f), glm::vec3(1, 2, 3), 0.0f);

  c.Splines.clear();
  // Reads go through a const reference, so they cannot use the editing accessor that adds the
  // missing spline.
  const SplineContainer& view = c;
  ExpectVecNear(view.EvaluatePosition(0.5f), glm::vec3(0.0f), 0.0f);  // no spline: the origin
  EXPECT_EQ(view.CalculateLength(), 0.0f);
  c.Spline().Add(BezierKnot(glm::vec3(4, 0, 0)));  // a spline appears when edited
  EXPECT_EQ(c.Splines.size(), 1u);
}

TEST(SplineContainer, WorldEvaluationMapsTheLocalResult) {
  const SplineContainer c(Bend());
  const glm::mat4 m = Placement();
  for (float t : {0.0f, 0.3f, 1.0f}) {
    SCOPED_TRACE(t);
    glm::vec3 p, tangent, up;
    EXPECT_TRUE(c.EvaluateWorld(m, t, p, tangent, up));
    ExpectVecNear(p, glm::vec3(m * glm::vec4(c.EvaluatePosition(t), 1.0f)));
    // The 3x3 part drops the translation, which must not affect directions. The scale is uniform,
    // so tangent and up also stay square to each other.
    ExpectVecNear(tangent, glm::normalize(glm::mat3(m) * c.EvaluateTangent(t)));
    ExpectVecNear(up, glm::normalize(glm::mat3(m) * c.EvaluateUpVector(t)));
    EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-5f);
    ExpectVecNear(c.EvaluateWorldTangent(m, t), tangent);
    ExpectVecNear(c.EvaluateWorldUpVector(m, t), up);
  }
  // Yawed 90 degrees: the local +z start heads along world +x.
  ExpectVecNear(c.EvaluateWorldTangent(m, 0.0f), glm::vec3(1, 0, 0));
  ExpectVecNear(c.EvaluateWorldPosition(m, 0.0f), glm::vec3(10, -2, 30));
}

TEST(SplineContainer, WorldLengthFollowsTheTransform) {
  const SplineContainer c(Bend());
  const float local = c.CalculateLength();
  EXPECT_NEAR(local, c.Spline().GetLength(), 1e-5f);
  EXPECT_NEAR(c.CalculateLength(Placement()), 2.0f * local, 1e-3f);

  // Squashed one way only: no simple factor, so compare with the sampled world curve.
  const glm::mat4 squash = glm::scale(glm::rotate(glm::mat4(1.0f), 0.4f, glm::vec3(1, 0, 0)), glm::vec3(3, 1, 0.5f));
  const float world = c.CalculateLength(squash);
  EXPECT_NEAR(world, SampledWorldLength(c, squash), 0.002f * world);
  // Guards the check above: if the matrix were ignored, or hardly changed the length, the
  // comparison would prove little.
  EXPECT_GT(std::fabs(world - local), 0.1f);

  // Out-of-range spline index: nothing to measure.
  EXPECT_EQ(c.CalculateLength(squash, 3), 0.0f);
}

TEST(SplineContainer, SingularTransformGivesZeroDirectionsNotNaN) {
  const SplineContainer c(Bend());
  // Scaling by zero maps each direction to the zero vector, and plainly normalizing that would
  // divide 0 by 0.
  const glm::mat4 flat = glm::scale(glm::mat4(1.0f), glm::vec3(0.0f));
  glm::vec3 p, tangent, up;
  c.EvaluateWorld(flat, 0.5f, p, tangent, up);
  ExpectVecNear(p, glm::vec3(0.0f), 0.0f);
  ExpectVecNear(tangent, glm::vec3(0.0f), 0.0f);
  ExpectVecNear(up, glm::vec3(0.0f), 0.0f);
  EXPECT_EQ(c.CalculateLength(flat), 0.0f);
}

}  // namespace
}  // namespace engine
