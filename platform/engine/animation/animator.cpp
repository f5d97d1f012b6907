/*
 * Runs a state machine that plays clips, moving transforms along position keys and raising timed
 * events. SetController turns the controller's names into indices and per-state lists that the
 * later steps use. Once a frame AnimatorModule calls Advance, which takes at most one transition,
 * moves the clip time, applies the tracks and then raises the events it passed. Handlers may call
 * back into the animator, so generation_ counts state entries and controller changes, and a
 * running event loop stops when it differs. Events go to AnimationEventReceiver components on the
 * same object.
 */
#include "platform/engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <utility>

#include "platform/engine/log/debug_log.h"

namespace engine {

namespace {
// A step spanning more loops than this (a tiny clip after a long frame) raises the
// events of the last ones only.
constexpr double kMaxLoopsPerStep = 64.0;

const std::string kNoState;

bool Finite(double v) { return std::isfinite(v); }
}  // namespace

// ---- controller ----

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // Everything is cleared first, so a null or refused controller leaves an empty animator, not a
  // mix of old and new. Raising generation_ also stops an event loop that is running.
  controller_.reset();
  values_.clear();
  parameterIndex_.clear();
  stateIndex_.clear();
  anyStateTransitions_.clear();
  stateTransitions_.clear();
  tracks_.clear();
  eventOrder_.clear();
  unhandledWarned_.clear();
  current_ = 0;
  clipTime_ = 0.0;
  entered_ = false;
  ++generation_;
  if (!controller) return;
  // Validation comes before the at() lookups below, which throw on an unknown name.
  if (auto problem = controller->Validate(); !problem.empty()) {
    Debug::LogError("Animator on '" + gameObject().name() + "': controller '" + controller->name +
                    "' refused: " + problem);
    return;
  }
  controller_ = std::move(controller);
  const AnimatorController& c = *controller_;

  for (size_t i = 0; i < c.parameters.size(); ++i) {
    const auto& p = c.parameters[i];
    Value v;
    v.type = p.type;
    v.flag = p.type == AnimatorParameterType::Bool && p.defaultBool;
    v.integer = p.defaultInt;
    v.number = p.defaultFloat;
    values_.push_back(v);
    parameterIndex_[p.name] = i;
  }
  for (size_t i = 0; i < c.states.size(); ++i) stateIndex_[c.states[i].name] = i;

  stateTransitions_.resize(c.states.size());
  for (const auto& t : c.transitions) {
    Transition compiled;
    compiled.to = stateIndex_.at(t.to);
    compiled.hasExitTime = t.exitTime.has_value();
    compiled.exitTime = t.exitTime.value_or(0.0f);
    compiled.canTransitionToSelf = t.canTransitionToSelf;
    for (const auto& cond : t.conditions)
      compiled.conditions.push_back({parameterIndex_.at(cond.parameter), cond.mode, cond.threshold});
    if (t.fromAnyState)
      anyStateTransitions_.push_back(std::move(compiled));
    else
      stateTransitions_[stateIndex_.at(t.from)].push_back(std::move(compiled));
  }

  tracks_.resize(c.states.size());
  eventOrder_.resize(c.states.size());
  for (size_t s = 0; s < c.states.size(); ++s) {
    const auto& clip = c.states[s].clip;
    // Tracks and events stay in the controller and are only pointed to, so the controller must be
    // held while they are in use.
    for (const auto& track : clip.tracks) tracks_[s].push_back({&track, false});
    auto& order = eventOrder_[s];
    // The controller is const, so indices are sorted instead: event times 0.5, 0.1, 0.5 give 1, 0,
    // 2, and the stable sort keeps equal times in authored order.
    order.resize(clip.events.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return clip.events[a].time < clip.events[b].time; });
  }

  const size_t start = c.defaultState.empty() ? 0 : stateIndex_.at(c.defaultState);
  Enter(start, 0.0);
}

// ---- parameters ----

void Animator::Warn(const std::string& what) const {
  Debug::LogWarning("Animator on '" + gameObject().name() + "': " + what);
}

// Returns null after a warning when the name is unknown or the type differs; setters then do
// nothing and getters return false or 0. triggerAsBool lets the bool calls reach a trigger too.
const Animator::Value* Animator::Find(const std::string& parameter, AnimatorParameterType wanted,
                                      bool triggerAsBool) const {
  if (!controller_) {
    Warn("no controller for parameter '" + parameter + "'");
    return nullptr;
  }
  auto it = parameterIndex_.find(parameter);
  if (it == parameterIndex_.end()) {
    Warn("parameter '" + parameter + "' does not exist");
    return nullptr;
  }
  const Value& v = values_[it->second];
  const bool fits = v.type == wanted || (triggerAsBool && v.type == AnimatorParameterType::Trigger &&
                                         wanted == AnimatorParameterType::Bool);
  if (!fits) {
    Warn("parameter '" + parameter + "' is a " + ToString(v.type) + ", not a " + ToString(wanted));
    return nullptr;
  }
  return &v;
}

Animator::Value* Animator::Find(const std::string& parameter, AnimatorParameterType wanted, bool triggerAsBool) {
  return const_cast<Value*>(std::as_const(*this).Find(parameter, wanted, triggerAsBool));
}

void Animator::SetBool(const std::string& parameter, bool value) {
  if (auto* v = Find(parameter, AnimatorParameterType::Bool, true)) v->flag = value;
}

void Animator::SetInteger(const std::string& parameter, int value) {
  if (auto* v = Find(parameter, AnimatorParameterType::Int, false)) v->integer = value;
}

void Animator::SetFloat(const std::string& parameter, float value) {
  if (!std::isfinite(value)) {
    Warn("parameter '" + parameter + "' cannot take a value that is not a number");
    return;
  }
  if (auto* v = Find(parameter, AnimatorParameterType::Float, false)) v->number = value;
}

void Animator::SetTrigger(const std::string& parameter) {
  if (auto* v = Find(parameter, AnimatorParameterType::Trigger, false)) v->flag = true;
}

void Animator::ResetTrigger(const std::string& parameter) {
  if (auto* v = Find(parameter, AnimatorParameterType::Trigger, false)) v->flag = false;
}

bool Animator::GetBool(const std::string& parameter) const {
  const auto* v = Find(parameter, AnimatorParameterType::Bool, true);
  return v && v->flag;
}

int Animator::GetInteger(const std::string& parameter) const {
  const auto* v = Find(parameter, AnimatorParameterType::Int, false);
  return v ? v->integer : 0;
}

float Animator::GetFloat(const std::string& parameter) const {
  const auto* v = Find(parameter, AnimatorParameterType::Float, false);
  return v ? v->number : 0.0f;
}

bool Animator::HasParameter(const std::string& parameter) const { return parameterIndex_.count(parameter) > 0; }

// ---- states ----

bool Animator::HasState(const std::string& state) const { return stateIndex_.count(state) > 0; }

void Animator::Play(const std::string& state, float normalizedTime) {
  if (!controller_) {
    Warn("no controller to play state '" + state + "'");
    return;
  }
  auto it = stateIndex_.find(state);
  if (it == stateIndex_.end()) {
    Warn("state '" + state + "' does not exist");
    return;
  }
  const float length = controller_->states[it->second].clip.length;
  // A normalizedTime of 0.25 in a 2 s clip starts at 0.5 s; NaN, infinity and negatives start at
  // 0. Naming the current state restarts it.
  const double start = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime * double(length) : 0.0;
  Enter(it->second, start);
}

const std::string& Animator::currentStateName() const {
  return controller_ ? controller_->states[current_].name : kNoState;
}

float Animator::normalizedTime() const {
  if (!controller_) return 0.0f;
  // Clip time is neither wrapped nor capped, so two and a half loops read 2.5, and a clip without
  // loop goes past 1.
  return static_cast<float>(clipTime_ / controller_->states[current_].clip.length);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  if (!controller_) return info;
  const auto& s = controller_->states[current_];
  info.name = s.name;
  info.normalizedTime = normalizedTime();
  info.length = s.clip.length;
  info.loop = s.clip.loop;
  return info;
}

void Animator::Enter(size_t state, double clipTime) {
  current_ = state;
  clipTime_ = clipTime;
  // Tells the next Advance to include an event lying exactly at the start time.
  entered_ = true;
  ++generation_;
}

// ---- update ----

bool Animator::Holds(const Transition& t) const {
  // In clip seconds, so a clip's last event is raised before its exit transition leaves.
  if (t.hasExitTime && clipTime_ < double(t.exitTime) * controller_->states[current_].clip.length) return false;
  for (const auto& c : t.conditions) {
    const Value& v = values_[c.parameter];
    const double value = v.type == AnimatorParameterType::Int ? double(v.integer) : double(v.number);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.flag;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.flag;
        break;
      case AnimatorConditionMode::Greater:
        ok = value > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = value < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = value == double(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = value != double(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// The first transition that holds wins, so list order is priority.
bool Animator::TryTransitions(const std::vector<Transition>& list, bool fromAnyState) {
  for (const auto& t : list) {
    // Without this skip, an any-state transition whose conditions stay true would restart its own
    // target on every step.
    if (fromAnyState && t.to == current_ && !t.canTransitionToSelf) continue;
    if (!Holds(t)) continue;
    // Only the transition taken uses up its triggers; one that fails leaves them set for a later
    // step.
    for (const auto& c : t.conditions)
      if (values_[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter].flag = false;
    Enter(t.to, 0.0);
    return true;
  }
  return false;
}

void Animator::Advance(double dt) {
  if (!controller_) return;
  auto keep = controller_;  // a handler may swap the controller while events run
  if (!Finite(dt) || dt < 0.0) dt = 0.0;
  // Any-state transitions go first. Testing before time moves means the last step's events are out
  // before the state can change, and the whole dt then goes to the new state.
  if (!TryTransitions(anyStateTransitions_, true)) TryTransitions(stateTransitions_[current_], false);

  // The two speeds multiply. An animator speed that is zero, negative or not finite freezes the
  // clip, yet transitions are still tested.
  const double rate = (std::isfinite(speed) && speed > 0.0f ? double(speed) : 0.0) *
                      double(controller_->states[current_].speed);
  const double from = clipTime_;
  const bool includeFrom = entered_;
  clipTime_ += dt * rate;
  // Cleared before events run, because a handler that calls Play sets it again for the next step.
  entered_ = false;
  ApplyTracks();
  RaiseEvents(from, clipTime_, includeFrom);
}

void Animator::ApplyTracks() {
  const auto& clip = controller_->states[current_].clip;
  if (tracks_[current_].empty()) return;
  const double len = clip.length;
  // At 2.5 s a looping 1 s clip stands at 0.5, while one without loop holds its end.
  const float t = static_cast<float>(clip.loop ? std::fmod(clipTime_, len) : std::min(clipTime_, len));
  for (auto& track : tracks_[current_]) {
    const auto& keys = track.data->keys;
    Transform* target = &transform();
    if (!track.data->path.empty()) {
      // Looked up on every step, so a part attached later starts to move; the warning comes once
      // per track.
      auto found = transform().Find(track.data->path);
      target = found.Get();
      if (!target) {
        if (!track.warned) Warn("clip '" + clip.name + "' moves '" + track.data->path + "', which is not there");
        track.warned = true;
        continue;
      }
    }
    glm::vec3 p = keys.front().position;
    if (t >= keys.back().time) {
      p = keys.back().position;
    } else if (t > keys.front().time) {
      // The checks above put t strictly between the first and last key, so both neighbours exist,
      // and a.time <= t < b.time rules out a zero divisor. Keys at 0 and 0.5 s with t = 0.125
      // blend a quarter of the way.
      auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                   [](float value, const PositionKey& k) { return value < k.time; });
      const auto& b = *next;
      const auto& a = *(next - 1);
      p = glm::mix(a.position, b.position, (t - a.time) / (b.time - a.time));
    }
    target->SetLocalPosition(p);
  }
}

void Animator::RaiseEvents(double from, double to, bool includeFrom) {
  const auto& clip = controller_->states[current_].clip;
  const auto& order = eventOrder_[current_];
  if (order.empty() || (to <= from && !includeFrom)) return;
  const uint64_t generation = generation_;
  const double len = clip.length;

  // Events due in this step, in time order; then raised one by one, stopping as soon
  // as a handler changes the state or turns the animator off.
  // A handler may step this animator again: its events go after these and are gone when
  // it returns.
  const size_t base = due_.size();
  auto& due = due_;
  // The window leaves out its start and takes its end, so an event on the border of two steps is
  // raised once; only a fresh entry takes the start too.
  auto inWindow = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
  if (!clip.loop) {
    for (size_t i : order)
      if (inWindow(clip.events[i].time)) due.push_back(&clip.events[i]);
  } else {
    // A 0.01 s clip spans 100 loops in a 1 s step; the start moves up to keep the last 64.
    if ((to - from) / len > kMaxLoopsPerStep) {
      from = to - kMaxLoopsPerStep * len;
      includeFrom = false;
    }
    // With a 1 s clip and an event at 0.2, a step from 0.9 to 1.3 covers loops 0 and 1. It tries
    // 0.2 and 1.2, and only 1.2 is due.
    const double firstLoop = std::floor(from / len);
    const double lastLoop = std::floor(to / len);
    for (double loop = firstLoop; loop <= lastLoop; loop += 1.0)
      for (size_t i : order) {
        const double at = loop * len + clip.events[i].time;
        if (inWindow(at)) due.push_back(&clip.events[i]);
      }
  }
  // Goes by index, not iterator, since a nested step may grow the vector and move its storage.
  for (size_t i = base; i < due.size(); ++i) {
    if (generation_ != generation || IsDestroyed() || !isActiveAndEnabled()) break;
    Raise(*due[i]);
  }
  due.resize(base);
}

// An enabled receiver that knows the name gets the event; if it throws, the error is logged, the
// event still counts as handled and the other receivers get their turn.
void Animator::Raise(const AnimationEventArgs& event) {
  bool handled = false;
  gameObject().ForEachComponent<AnimationEventReceiver>([&](AnimationEventReceiver& r) {
    AnimationEventReceiver* receiver = &r;
    if (!receiver->isActiveAndEnabled() || !receiver->HandlesAnimationEvent(event.name)) return;
    handled = true;
    try {
      receiver->ReceiveAnimationEvent(event);
    } catch (const std::exception& e) {
      Debug::LogError("Animation event '" + event.name + "' on '" + gameObject().name() + "': " + e.what());
    } catch (...) {
      Debug::LogError("Animation event '" + event.name + "' on '" + gameObject().name() + "': unknown exception");
    }
  });
  // The insert succeeds just the first time, so a name without a receiver warns once per
  // controller.
  if (!handled && unhandledWarned_.insert(event.name).second)
    Warn("animation event '" + event.name + "' has no receiver");
}

// Enabling again must not add the animator twice, or it would advance twice a frame; the module
// skips it while disabled.
void Animator::OnEnable() {
  if (registered_) return;
  registered_ = true;
  Engine::Current().Module<AnimatorModule>().Add(Self<Animator>());
}

// ---- receivers ----

void AnimationEventReceiver::RegisterAnimationEvent(const std::string& name, AnimationEventHandler handler) {
  // An empty function removes the entry. Handlers are held by shared_ptr so that one can outlive
  // its own replacement or removal while it runs.
  if (handler)
    handlers_[name] = std::make_shared<const AnimationEventHandler>(std::move(handler));
  else
    handlers_.erase(name);
}

void AnimationEventReceiver::RegisterAnimationEvent(const std::string& name, std::function<void()> handler) {
  if (!handler) {
    handlers_.erase(name);
    return;
  }
  handlers_[name] = std::make_shared<const AnimationEventHandler>(
      [fn = std::move(handler)](const AnimationEventArgs&) { fn(); });
}

void AnimationEventReceiver::UnregisterAnimationEvent(const std::string& name) { handlers_.erase(name); }

bool AnimationEventReceiver::ReceiveAnimationEvent(const AnimationEventArgs& event) {
  if (IsDestroyed() || !isActiveAndEnabled()) return false;
  auto it = handlers_.find(event.name);
  if (it == handlers_.end()) return false;
  auto handler = it->second;  // the handler may replace itself
  (*handler)(event);
  return true;
}

// ---- module ----

void AnimatorModule::Add(const Ref<Animator>& animator) {
  if (animator) animators_.push_back(animator);
}

void AnimatorModule::OnAnimators() {
  const double dt = Engine::Current().deltaTime();
  const size_t n = animators_.size();  // animators joining now start next frame
  for (size_t i = 0; i < n; ++i) {
    // Copied, because an animator added during Advance may move the vector's storage. Dead entries
    // are erased after the loop, which keeps the indices valid.
    Ref<Animator> ref = animators_[i];
    Animator* animator = ref.Get();
    if (!animator || !animator->isActiveAndEnabled()) continue;
    try {
      animator->Advance(dt);
    } catch (const std::exception& e) {
      Debug::LogError("Animator on '" + animator->gameObject().name() + "': " + e.what());
    }
  }
  animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                  [](const Ref<Animator>& a) { return !a.IsSet() || !a.Alive(); }),
                   animators_.end());
}

}  // namespace engine
