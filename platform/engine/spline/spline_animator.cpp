/*
 * Advances a clock along a spline and turns it into a pose. Update adds the time step, folds the
 * elapsed time into a 0 to 1 phase by loop mode, eases that into a fraction of the length and asks
 * the container for the world pose there. Play or Restart has to come first: they start the clock
 * and measure the length that sets the duration in Speed mode.
 */
#include "platform/engine/spline/spline_animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/math_ext.h"

namespace engine {

// At t = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and EaseInOut 0.125; the two halves of
// EaseInOut meet at 0.5.
float ApplyEasing(SplineEasing easing, float t) {
  t = math::Clamp01(std::isfinite(t) ? t : 0.0f);
  switch (easing) {
    case SplineEasing::EaseIn:
      return t * t;
    case SplineEasing::EaseOut:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case SplineEasing::EaseInOut:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case SplineEasing::None:
      break;
  }
  return t;
}

void SplineAnimatorCore::Play() { Restart(true); }

void SplineAnimatorCore::Pause() { playing_ = false; }

void SplineAnimatorCore::Restart(bool autoplay) {
  elapsed_ = 0.0f;
  // Cleared before the pose is evaluated, or a zero duration would still show the end.
  jumpedToEnd_ = false;
  playing_ = autoplay;
  MeasureLength();
  EvaluatePose();
}

void SplineAnimatorCore::MeasureLength() {
  measuredLength_ = Container ? Container->CalculateLength(ContainerToWorld) : 0.0f;
}

float SplineAnimatorCore::GetDuration() const {
  float d = 0.0f;
  if (Method == SplineAnimationMethod::Time) {
    d = Duration;
  } else if (MaxSpeed > 0.0f && std::isfinite(MaxSpeed)) {
    d = measuredLength_ / MaxSpeed;
  }
  return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

void SplineAnimatorCore::SetElapsedTime(float seconds) {
  elapsed_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  jumpedToEnd_ = false;
  if (LoopMode == SplineLoopMode::Once) elapsed_ = std::min(elapsed_, GetDuration());
}

// With a duration of 2 and 3.5 s elapsed the phase is 1.75: Loop gives 0.75, PingPong is on its
// way back at 0.25 and Once stays at 1.
float SplineAnimatorCore::NormalizedTime() const {
  const float d = GetDuration();
  if (d <= 0.0f) return jumpedToEnd_ ? 1.0f : 0.0f;
  const double phase = static_cast<double>(elapsed_) / d;
  switch (LoopMode) {
    case SplineLoopMode::Loop:
      return static_cast<float>(phase - std::floor(phase));
    case SplineLoopMode::PingPong: {
      const double r = std::fmod(phase, 2.0);
      return static_cast<float>(r <= 1.0 ? r : 2.0 - r);
    }
    case SplineLoopMode::Once:
      break;
  }
  return static_cast<float>(std::min(phase, 1.0));
}

// In Loop mode a value of 1 reads back as 0, because a full pass is the start of the next.
void SplineAnimatorCore::SetNormalizedTime(float value) {
  SetElapsedTime(math::Clamp01(std::isfinite(value) ? value : 0.0f) * GetDuration());
}

SplinePose SplineAnimatorCore::Update(float dt) {
  if (!playing_) return pose_;
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  const float d = GetDuration();
  elapsed_ += dt;
  // Settled before EvaluatePose so the last pose is the end itself: at 1.9 of 2 s, a step of 0.2
  // is cut back to 2.
  if (d <= 0.0f || (LoopMode == SplineLoopMode::Once && elapsed_ >= d)) {
    elapsed_ = d;
    playing_ = false;
    jumpedToEnd_ = d <= 0.0f;
  }
  EvaluatePose();
  // Copies: the listener may restart this animator, or drop its owner.
  const SplinePose pose = pose_;
  if (Updated) {
    const UpdatedHandler notify = Updated;
    notify(pose.Position, pose.Rotation);
  }
  return pose;
}

void SplineAnimatorCore::EvaluatePose() {
  if (!Container) return;
  glm::vec3 position, tangent, up;
  Container->EvaluateWorld(ContainerToWorld, Progress(), position, tangent, up);
  pose_.Position = position;
  switch (Alignment) {
    case SplineAlignment::None:
      return;
    case SplineAlignment::SplineElement:
      break;
    case SplineAlignment::SplineObject:
      up = glm::mat3(ContainerToWorld) * glm::vec3(0.0f, 1.0f, 0.0f);
      break;
    case SplineAlignment::World:
      up = glm::vec3(0.0f, 1.0f, 0.0f);
      break;
  }
  pose_.Rotation = math::LookRotation(tangent, up, pose_.Rotation);
}

}  // namespace engine
