#pragma once
// The animator: plays a controller's states on one object and raises its clips' events.
//
// Each frame, in the animators phase, every enabled animator on an active object
// advances by the scaled frame time x `speed` x the state's speed:
//  1. the first transition that applies is taken (any-state transitions first, then the
//     current state's, each in declaration order); the triggers its conditions used are
//     consumed; the new state starts at time 0; transitions are instant, one a frame;
//  2. the clip's time advances and its position tracks are applied;
//  3. every event whose time was crossed is raised once (once per loop for a looping
//     clip; an event at 0 is raised on entering the state).
// Events call the handler registered under the event's name on every enabled
// AnimationEventReceiver of the animator's object.
//
// Parameter calls with a name the controller does not declare (or of another kind)
// write a warning naming the parameter and the object and change nothing. SetBool and
// GetBool also work on triggers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;  // loops counted: 1.5 is halfway through the second loop
  float length = 0.0f;
  bool loop = false;
};

class Animator : public Component {
 public:
  // Playback speed; delays events as much as it slows the clips. Negative counts as 0.
  float speed = 1.0f;

  // Parameters go back to their defaults and the default state starts. A controller that
  // fails Validate is refused with an error; the animator is then left without one.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  void SetBool(const std::string& parameter, bool value);
  void SetInteger(const std::string& parameter, int value);
  void SetFloat(const std::string& parameter, float value);
  void SetTrigger(const std::string& parameter);
  void ResetTrigger(const std::string& parameter);
  bool GetBool(const std::string& parameter) const;
  int GetInteger(const std::string& parameter) const;
  float GetFloat(const std::string& parameter) const;
  bool HasParameter(const std::string& parameter) const;

  // Jumps to a state at a normalized time (0: its start); an unknown state is a warning.
  void Play(const std::string& state, float normalizedTime = 0.0f);
  bool HasState(const std::string& state) const;

  // Empty without a controller.
  const std::string& currentStateName() const;
  float normalizedTime() const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  bool IsInState(const std::string& state) const { return controller_ && currentStateName() == state; }

  // One update by dt seconds of game time (before speed); the module calls it each frame.
  void Advance(double dt);

  void OnEnable() override;

 private:
  struct Value {
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool flag = false;  // bool and trigger
    int integer = 0;
    float number = 0.0f;
  };
  struct Condition {
    size_t parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
  };
  struct Transition {
    size_t to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;
    bool canTransitionToSelf = false;
  };
  struct Track {
    const PositionTrack* data = nullptr;  // inside controller_
    bool warned = false;
  };

  Value* Find(const std::string& parameter, AnimatorParameterType wanted, bool triggerAsBool);
  const Value* Find(const std::string& parameter, AnimatorParameterType wanted, bool triggerAsBool) const;
  void Warn(const std::string& what) const;
  bool Holds(const Transition& t) const;
  bool TryTransitions(const std::vector<Transition>& list, bool fromAnyState);
  void Enter(size_t state, double clipTime);
  void ApplyTracks();
  void RaiseEvents(double from, double to, bool includeFrom);
  void Raise(const AnimationEventArgs& event);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  std::map<std::string, size_t> parameterIndex_;
  std::map<std::string, size_t> stateIndex_;
  std::vector<Transition> anyStateTransitions_;
  std::vector<std::vector<Transition>> stateTransitions_;  // by state
  std::vector<std::vector<Track>> tracks_;                  // by state
  std::vector<std::vector<size_t>> eventOrder_;             // by state: events by time
  size_t current_ = 0;
  double clipTime_ = 0.0;  // seconds in the state, loops counted
  bool entered_ = false;   // the state was just entered: events at its start time are due
  uint64_t generation_ = 0;
  bool registered_ = false;
  std::set<std::string> unhandledWarned_;
  std::vector<const AnimationEventArgs*> due_;  // events of the steps under way, innermost last
};

using AnimationEventHandler = std::function<void(const AnimationEventArgs&)>;

// A component that answers animation events by name. Handlers of a disabled or
// destroyed receiver are not called.
class AnimationEventReceiver : public Component {
 public:
  // Replaces any handler of that name.
  void RegisterAnimationEvent(const std::string& name, AnimationEventHandler handler);
  void RegisterAnimationEvent(const std::string& name, std::function<void()> handler);
  void UnregisterAnimationEvent(const std::string& name);
  bool HandlesAnimationEvent(const std::string& name) const { return handlers_.count(name) > 0; }
  // Runs the handler of the event's name; false when there is none.
  bool ReceiveAnimationEvent(const AnimationEventArgs& event);

 private:
  // Shared, so a call holds its handler without copying it (a handler may replace itself).
  std::map<std::string, std::shared_ptr<const AnimationEventHandler>> handlers_;
};

// Advances the animators in the animators phase of the frame.
class AnimatorModule : public EngineModule {
 public:
  void Add(const Ref<Animator>& animator);
  void OnAnimators() override;
  size_t count() const { return animators_.size(); }

 private:
  std::vector<Ref<Animator>> animators_;  // join order
};

}  // namespace engine
