#pragma once
// Moves its object along a spline at a speed shaped by a curve; OnDone once per Play.
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/curve/animation_curve.h"
#include "platform/engine/spline/spline_components.h"

class MoveAlongeSpline : public engine::Component {
 public:
  engine::Ref<engine::SplineContainerComponent> spline;
  float MoveTime = 4.f;
  engine::AnimationCurve curve = engine::AnimationCurve::Constant(0.f, 1.f, 0.9f);
  float curveAverage = 0.9f;
  float speed = 1.f;
  float distancePercentage = 0.f;
  float currentTime = 0.f;
  float splineLength = 0.f;
  float averageSpeed = 0.f;
  std::function<void()> OnDone;
  std::function<void(glm::vec3, glm::quat)> Updated;
  bool isMoving = false;

  void Start() override;
  void Update() override;
  void Play();
  // One frame of movement by dt seconds (what Update runs).
  void Step(float dt);
  // No path to follow: no spline, fewer than two knots, no length, or no time (MoveTime
  // or curveAverage not above 0). Such a ride ends on its first frame.
  bool Degenerate() const;

 private:
  void Measure();
};
