#pragma once
// A set of splines sharing one local space, the space of the object that holds them.
//
// The local calls evaluate the first spline as stored. The world calls take the
// holder's local-to-world matrix: positions are mapped by it, tangents and ups by its
// linear part and made unit again. t stays the fraction of the local length (under a
// non-uniform scale the world spacing is then not quite even).
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/spline/spline.h"

namespace engine {

class SplineContainer {
 public:
  // Starts with one empty spline.
  SplineContainer();
  explicit SplineContainer(engine::Spline spline);

  std::vector<engine::Spline> Splines;

  // The first spline; an empty container gets one on the spot (the const form reads
  // an empty one instead).
  engine::Spline& Spline();
  const engine::Spline& Spline() const;
  // Spline by index; out of range reads an empty spline.
  const engine::Spline& SplineAt(std::size_t index) const;

  // Local space, first spline.
  glm::vec3 EvaluatePosition(float t) const;
  glm::vec3 EvaluateTangent(float t) const;
  glm::vec3 EvaluateUpVector(float t) const;
  bool Evaluate(float t, glm::vec3& position, glm::vec3& tangent, glm::vec3& up) const;

  // World space.
  glm::vec3 EvaluateWorldPosition(const glm::mat4& localToWorld, float t, std::size_t spline = 0) const;
  glm::vec3 EvaluateWorldTangent(const glm::mat4& localToWorld, float t, std::size_t spline = 0) const;
  glm::vec3 EvaluateWorldUpVector(const glm::mat4& localToWorld, float t, std::size_t spline = 0) const;
  bool EvaluateWorld(const glm::mat4& localToWorld, float t, glm::vec3& position, glm::vec3& tangent,
                     glm::vec3& up, std::size_t spline = 0) const;

  // Length of a spline once mapped by localToWorld (exact for any affine map: the
  // control points are mapped and the curve measured again).
  float CalculateLength(const glm::mat4& localToWorld = glm::mat4(1.0f), std::size_t spline = 0) const;
};

// The spline with its control points mapped by m (Broken knots, identity rotations).
Spline TransformSpline(const Spline& spline, const glm::mat4& m);

}  // namespace engine
