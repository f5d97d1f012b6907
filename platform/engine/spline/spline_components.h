#pragma once
// Splines as scene components: a container held by an object (its splines live in the
// object's local space) and an animator that drives its own object along one.
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/spline/spline_animator.h"
#include "platform/engine/spline/spline_container.h"

namespace engine {

class SplineContainerComponent : public Component {
 public:
  // The splines, in this object's local space.
  SplineContainer& Container() { return *container_; }
  const SplineContainer& Container() const { return *container_; }
  std::shared_ptr<const SplineContainer> Shared() const { return container_; }

  // The first spline (made on the spot when the container has none).
  engine::Spline& Spline() { return container_->Spline(); }
  const engine::Spline& Spline() const { return std::as_const(*container_).Spline(); }

  // World space, through this object's transform.
  glm::vec3 EvaluatePosition(float t, std::size_t spline = 0) const;
  glm::vec3 EvaluateTangent(float t, std::size_t spline = 0) const;
  glm::vec3 EvaluateUpVector(float t, std::size_t spline = 0) const;
  bool Evaluate(float t, glm::vec3& position, glm::vec3& tangent, glm::vec3& up, std::size_t spline = 0) const;
  // Length in world units.
  float CalculateLength(std::size_t spline = 0) const;

 private:
  std::shared_ptr<SplineContainer> container_ = std::make_shared<SplineContainer>();
};

// Moves its object along a container's first spline over `Duration` seconds (or at
// `MaxSpeed` in Speed mode). Play restarts from the start and plays at once.
class SplineAnimate : public Component {
 public:
  using UpdatedHandler = std::function<void(const glm::vec3& position, const glm::quat& rotation)>;

  // Listeners of the pose written each update while playing (the stopping one too).
  class UpdatedEvent {
   public:
    void Add(UpdatedHandler handler) {
      if (handler) handlers_.push_back(std::move(handler));
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    std::size_t Count() const { return handlers_.size(); }

   private:
    friend class SplineAnimate;
    std::vector<UpdatedHandler> handlers_;
  };

  Ref<SplineContainerComponent> Container;
  SplineAnimationMethod AnimationMethod = SplineAnimationMethod::Time;
  float Duration = 1.f;
  float MaxSpeed = 10.f;
  SplineEasing Easing = SplineEasing::None;
  SplineLoopMode Loop = SplineLoopMode::Once;
  SplineAlignment Alignment = SplineAlignment::SplineElement;
  bool PlayOnAwake = true;
  UpdatedEvent Updated;

  void Play();
  void Pause();
  void Restart(bool autoplay);
  bool IsPlaying() const { return core_.IsPlaying(); }
  float ElapsedTime() const { return core_.ElapsedTime(); }
  float NormalizedTime() const { return core_.NormalizedTime(); }
  void SetNormalizedTime(float value);
  float GetDuration() const { return core_.GetDuration(); }

  void Start() override;
  void Update() override;

 private:
  void Prepare();
  void Apply(const SplinePose& pose);

  SplineAnimatorCore core_;
};

}  // namespace engine
