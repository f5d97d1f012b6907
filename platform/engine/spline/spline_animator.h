#pragma once
// The state of an object driven along a spline container over time.
//
// Pure state: the owner sets the container and its local-to-world matrix, calls
// Update once per frame with the frame's time step, and applies the returned pose.
// Time runs from 0 to the duration, shaped by the easing into the fraction of the
// spline's length travelled. In Once mode the last frame lands exactly on the end and
// stops; Loop starts over; PingPong runs back and forth.
//
// Duration: in Time mode `Duration` seconds; in Speed mode the container's world
// length / `MaxSpeed`, measured when Play or Restart runs. A duration that is not
// positive (or a speed that is not positive) jumps to the end on the first update and
// stops, whatever the loop mode, so a bad setting can never hang a ride.
//
// Rotation: None leaves it alone; otherwise forward is the spline's world tangent and
// up is the spline's up (SplineElement), the container's own up axis (SplineObject) or
// world +y (World). Where the tangent vanishes the last rotation is kept.
#include <functional>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/spline/spline_container.h"

namespace engine {

enum class SplineAnimationMethod { Time, Speed };
enum class SplineEasing { None, EaseIn, EaseOut, EaseInOut };
enum class SplineLoopMode { Once, Loop, PingPong };
enum class SplineAlignment { None, SplineElement, SplineObject, World };

// Quadratic ease in, out, or in then out, of t clamped to [0, 1].
float ApplyEasing(SplineEasing easing, float t);

struct SplinePose {
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class SplineAnimatorCore {
 public:
  using UpdatedHandler = std::function<void(const glm::vec3& position, const glm::quat& rotation)>;

  std::shared_ptr<const SplineContainer> Container;
  glm::mat4 ContainerToWorld{1.0f};
  SplineAnimationMethod Method = SplineAnimationMethod::Time;
  float Duration = 1.0f;   // seconds, Time mode
  float MaxSpeed = 10.0f;  // world units per second, Speed mode
  SplineEasing Easing = SplineEasing::None;
  SplineLoopMode LoopMode = SplineLoopMode::Once;
  SplineAlignment Alignment = SplineAlignment::SplineElement;
  // Raised after every update while playing, the stopping one included.
  UpdatedHandler Updated;

  // From the start, playing at once; the pose jumps to the start (no notice).
  void Play();
  // Stops the clock where it is.
  void Pause();
  // Back to the start, playing or not.
  void Restart(bool autoplay);
  bool IsPlaying() const { return playing_; }

  // Advances the clock by dt (negative or non-finite counts as 0) and returns the pose.
  // When not playing, nothing moves and the last pose comes back unannounced.
  SplinePose Update(float dt);

  float GetDuration() const;
  float ElapsedTime() const { return elapsed_; }
  void SetElapsedTime(float seconds);
  // Time through the current pass, 0..1 (before easing).
  float NormalizedTime() const;
  void SetNormalizedTime(float value);
  // Fraction of the spline's length at the current time (after easing).
  float Progress() const { return ApplyEasing(Easing, NormalizedTime()); }

  const SplinePose& Pose() const { return pose_; }
  // The pose the owner's object has now; None alignment keeps this rotation.
  void SetPose(const SplinePose& pose) { pose_ = pose; }

 private:
  void MeasureLength();
  void EvaluatePose();

  SplinePose pose_;
  float elapsed_ = 0.0f;
  float measuredLength_ = 0.0f;
  bool playing_ = false;
  bool jumpedToEnd_ = false;  // a zero duration has run its single update
};

}  // namespace engine
