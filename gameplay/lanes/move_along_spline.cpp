/*
 * Moves an object along a spline by adding up the covered fraction of its length until that passes
 * 1. Play measures and rewinds; each Step then places the object, calls Updated and, past the end,
 * stops and calls OnDone before turning the object ahead.
 */
#include "gameplay/lanes/move_along_spline.h"

#include <cmath>

#include "platform/engine/core/engine.h"

namespace {
constexpr float kMinLength = 1e-5f;
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void MoveAlongeSpline::Start() { Measure(); }

void MoveAlongeSpline::Measure() {
  splineLength = spline ? spline->CalculateLength() : 0.f;
  if (!std::isfinite(splineLength) || splineLength < 0.f) splineLength = 0.f;
  const float divisor = MoveTime * curveAverage;
  // Dividing by the curve's average makes the ride last MoveTime. For 20 units, 4 seconds and 0.9
  // this gives about 5.56, which a curve value of 0.9 turns back into 5 units a second.
  averageSpeed = (divisor > 0.f && std::isfinite(divisor)) ? splineLength / MoveTime / curveAverage : 0.f;
  if (!std::isfinite(averageSpeed)) averageSpeed = 0.f;
}

bool MoveAlongeSpline::Degenerate() const {
  if (!spline || spline->Spline().Count() < 2) return true;
  const float length = spline->CalculateLength();
  // The comparisons are negated so that a NaN counts as degenerate.
  return !(length >= kMinLength) || !(MoveTime * curveAverage > 0.f) || !std::isfinite(MoveTime * curveAverage);
}

void MoveAlongeSpline::Play() {
  Measure();  // the spline as it is now
  isMoving = true;
  distancePercentage = 0.f;
  currentTime = 0.f;
}

void MoveAlongeSpline::Update() {
  if (isMoving) Step(engine::Time::deltaTime());
}

void MoveAlongeSpline::Step(float dt) {
  if (!isMoving) return;
  if (!std::isfinite(dt)) dt = 0.f;
  currentTime += dt;
  const float t = MoveTime > 0.f ? currentTime / MoveTime : 1.f;
  speed = curve.Evaluate(t) * averageSpeed;
  if (!std::isfinite(speed)) speed = 0.f;
  // A spline without length, or a ride without time, is over at once, at its end.
  if (splineLength < kMinLength || !(averageSpeed > 0.f))
    distancePercentage = 1.f + dt + 1e-3f;
  else
    distancePercentage += speed * dt / splineLength;
  if (!std::isfinite(distancePercentage)) distancePercentage = 1.f + 1e-3f;

  engine::Transform& self = transform();
  const glm::vec3 at = spline ? spline->EvaluatePosition(distancePercentage) : self.position();
  if (Finite(at)) self.SetPosition(at);
  if (Updated) {
    auto updated = Updated;  // a hook may replace itself
    updated(self.position(), self.rotation());
  }
  if (distancePercentage > 1.f) {
    // Cleared before OnDone, so a callback that calls Play again starts a ride that keeps running.
    isMoving = false;
    if (OnDone) {
      auto done = OnDone;
      done();
    }
  }
  // Face the way ahead; past the end the look-ahead is the end point itself.
  if (!spline) return;
  const glm::vec3 ahead = spline->EvaluatePosition(distancePercentage + 0.05f);
  const glm::vec3 dir = ahead - self.position();
  const glm::vec3 up = self.up();
  if (!Finite(ahead) || glm::length(dir) < 1e-5f) return;
  // Looking straight along its own up axis leaves the roll undefined, so the old rotation stays.
  if (glm::length(glm::cross(glm::normalize(dir), up)) < 1e-5f) return;
  self.LookAt(ahead, up);
}
