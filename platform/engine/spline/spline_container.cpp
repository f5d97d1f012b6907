/*
 * Evaluates the splines of a container in local space or through a caller's matrix. Every read
 * goes through SplineAt, so an empty container or a bad index yields a shared empty spline and the
 * evaluators need no checks of their own. World calls evaluate locally first and map the result
 * after; only the length is measured on a mapped copy.
 */
#include "platform/engine/spline/spline_container.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {

// The static is built on the first call and lives until exit, so SplineAt can return a reference
// to it.
const engine::Spline& EmptySpline() {
  static const engine::Spline kEmpty;
  return kEmpty;
}

// The 1 in w lets the translation apply. There is no divide by w afterwards, so m must be affine.
glm::vec3 Point(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// Maps a direction and makes it unit; zero stays zero (a singular map gives zero).
glm::vec3 Direction(const glm::mat4& m, const glm::vec3& d) {
  const glm::vec3 v = glm::mat3(m) * d;
  const float len = glm::length(v);
  // Written as a negated compare so that a NaN length is caught too; dividing by any of these
  // would spread NaN or infinity.
  if (!(len > 1e-12f) || !std::isfinite(len)) return glm::vec3(0.0f);
  return v / len;
}

}  // namespace

SplineContainer::SplineContainer() : Splines(1) {}

SplineContainer::SplineContainer(engine::Spline spline) { Splines.push_back(std::move(spline)); }

engine::Spline& SplineContainer::Spline() {
  if (Splines.empty()) Splines.emplace_back();
  return Splines.front();
}

const engine::Spline& SplineContainer::Spline() const { return SplineAt(0); }

const engine::Spline& SplineContainer::SplineAt(std::size_t index) const {
  return index < Splines.size() ? Splines[index] : EmptySpline();
}

glm::vec3 SplineContainer::EvaluatePosition(float t) const { return SplineAt(0).EvaluatePosition(t); }

glm::vec3 SplineContainer::EvaluateTangent(float t) const { return SplineAt(0).EvaluateTangent(t); }

glm::vec3 SplineContainer::EvaluateUpVector(float t) const { return SplineAt(0).EvaluateUpVector(t); }

bool SplineContainer::Evaluate(float t, glm::vec3& position, glm::vec3& tangent, glm::vec3& up) const {
  return SplineAt(0).Evaluate(t, position, tangent, up);
}

glm::vec3 SplineContainer::EvaluateWorldPosition(const glm::mat4& localToWorld, float t,
                                                 std::size_t spline) const {
  return Point(localToWorld, SplineAt(spline).EvaluatePosition(t));
}

glm::vec3 SplineContainer::EvaluateWorldTangent(const glm::mat4& localToWorld, float t,
                                                std::size_t spline) const {
  return Direction(localToWorld, SplineAt(spline).EvaluateTangent(t));
}

glm::vec3 SplineContainer::EvaluateWorldUpVector(const glm::mat4& localToWorld, float t,
                                                 std::size_t spline) const {
  return Direction(localToWorld, SplineAt(spline).EvaluateUpVector(t));
}

bool SplineContainer::EvaluateWorld(const glm::mat4& localToWorld, float t, glm::vec3& position,
                                    glm::vec3& tangent, glm::vec3& up, std::size_t spline) const {
  // The outputs hold local values first and are then mapped in place, whatever ok says.
  const bool ok = SplineAt(spline).Evaluate(t, position, tangent, up);
  position = Point(localToWorld, position);
  tangent = Direction(localToWorld, tangent);
  up = Direction(localToWorld, up);
  return ok;
}

float SplineContainer::CalculateLength(const glm::mat4& localToWorld, std::size_t spline) const {
  return TransformSpline(SplineAt(spline), localToWorld).GetLength();
}

Spline TransformSpline(const Spline& spline, const glm::mat4& m) {
  std::vector<BezierKnot> knots;
  knots.reserve(spline.Count());
  const glm::mat3 linear(m);
  for (const BezierKnot& k : spline.Knots()) {
    // The knot's rotation is applied to its tangents before the matrix, because a scaled or
    // sheared map can't be kept as a rotation. A tangent (0,0,1) turned to (1,0,0) becomes (2,0,0)
    // under a scale of 2 in x.
    const glm::quat r = k.SafeRotation();
    knots.emplace_back(Point(m, k.Position), linear * (r * k.TangentIn), linear * (r * k.TangentOut));
  }
  return engine::Spline(std::move(knots), spline.Closed());
}

}  // namespace engine
