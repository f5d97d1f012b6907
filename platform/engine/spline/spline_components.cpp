/*
 * Ties the spline classes to scene objects. The container component passes its object's current
 * matrix along with each query, which gives world-space results. The animator component copies its
 * settings into its core, feeds it the object's present pose, lets it advance, writes the result
 * to the transform and then tells the listeners.
 */
#include "platform/engine/spline/spline_components.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

// ---- container ----

glm::vec3 SplineContainerComponent::EvaluatePosition(float t, std::size_t spline) const {
  return container_->EvaluateWorldPosition(transform().localToWorldMatrix(), t, spline);
}

glm::vec3 SplineContainerComponent::EvaluateTangent(float t, std::size_t spline) const {
  return container_->EvaluateWorldTangent(transform().localToWorldMatrix(), t, spline);
}

glm::vec3 SplineContainerComponent::EvaluateUpVector(float t, std::size_t spline) const {
  return container_->EvaluateWorldUpVector(transform().localToWorldMatrix(), t, spline);
}

bool SplineContainerComponent::Evaluate(float t, glm::vec3& position, glm::vec3& tangent, glm::vec3& up,
                                        std::size_t spline) const {
  return container_->EvaluateWorld(transform().localToWorldMatrix(), t, position, tangent, up, spline);
}

float SplineContainerComponent::CalculateLength(std::size_t spline) const {
  return container_->CalculateLength(transform().localToWorldMatrix(), spline);
}

// ---- animator ----

void SplineAnimate::Prepare() {
  if (Container) {
    core_.Container = Container->Shared();
    // A copy of the matrix as it is now; running Prepare on each playing update lets the ride
    // follow a moving container.
    core_.ContainerToWorld = Container->transform().localToWorldMatrix();
  } else {
    core_.Container.reset();
  }
  core_.Method = AnimationMethod;
  core_.Duration = Duration;
  core_.MaxSpeed = MaxSpeed;
  core_.Easing = Easing;
  core_.LoopMode = Loop;
  core_.Alignment = Alignment;
  core_.Updated = nullptr;  // listeners hear the pose once it is on the object
}

void SplineAnimate::Apply(const SplinePose& pose) {
  Transform& t = transform();
  if (Alignment == SplineAlignment::None)
    t.SetPosition(pose.Position);
  else
    t.SetPositionAndRotation(pose.Position, pose.Rotation);
}

void SplineAnimate::Play() {
  // The core still starts without a container; the next Update then warns again and pauses it.
  if (!Container) Debug::LogWarning("SplineAnimate on " + gameObject().name() + " has no spline container");
  Prepare();
  // Handed over before the core evaluates, because None alignment and a vanishing tangent keep
  // this rotation.
  core_.SetPose({transform().position(), transform().rotation()});
  core_.Play();
  if (Container) Apply(core_.Pose());
}

void SplineAnimate::Pause() { core_.Pause(); }

void SplineAnimate::Restart(bool autoplay) {
  Prepare();
  core_.SetPose({transform().position(), transform().rotation()});
  core_.Restart(autoplay);
  if (Container) Apply(core_.Pose());
}

void SplineAnimate::SetNormalizedTime(float value) {
  Prepare();
  // Speed mode uses the length measured by the last Play or Restart; before either, the duration
  // is 0 and the clock stays at 0.
  core_.SetNormalizedTime(value);
}

void SplineAnimate::Start() {
  // A ride begun before Start is left running rather than sent back to the beginning.
  if (PlayOnAwake && !core_.IsPlaying()) Play();
}

void SplineAnimate::Update() {
  if (!core_.IsPlaying()) return;
  if (!Container) {
    Debug::LogWarning("SplineAnimate on " + gameObject().name() + " lost its spline container; it stops");
    core_.Pause();
    return;
  }
  Prepare();
  core_.SetPose({transform().position(), transform().rotation()});
  const SplinePose pose = core_.Update(Time::deltaTime());
  Apply(pose);
  // Copies: a listener may add listeners, restart this animator or destroy its object.
  const auto handlers = Updated.handlers_;
  const Ref<SplineAnimate> self = Self<SplineAnimate>();
  for (const auto& handler : handlers) {
    // Checked before each call, since an earlier listener may have destroyed this component.
    if (!self) return;
    handler(pose.Position, pose.Rotation);
  }
}

}  // namespace engine
