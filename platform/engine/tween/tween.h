#pragma once
// Tweens: values driven from a start to an end over a duration, updated once per
// frame in the tween phase. The default ease is OutQuad; a zero duration completes on
// the first update; a tween whose target is gone ends without its completion.
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/inline_function.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/tween/ease.h"

namespace engine {

class Transform;
class Component;

enum class LoopType { Restart, Yoyo, Incremental };
enum class PathType { Linear, CatmullRom };
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd };

class Tween {
 public:
  // What a built-in tween does, kept inside the tween itself so that making one needs
  // no heap: reads the start value, writes the value for eased progress 0..1, and tells
  // whether its target is still there.
  class Driver {
   public:
    virtual ~Driver() = default;
    virtual bool Alive() const { return true; }
    virtual void Capture() = 0;
    virtual void Apply(float eased) = 0;
  };
  static constexpr size_t kDriverBytes = 128;

  Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  ~Tween() { DropDriver(); }

  template <class D, class... Args>
  D& SetDriver(Args&&... args) {
    static_assert(sizeof(D) <= kDriverBytes && alignof(D) <= alignof(std::max_align_t), "driver too large");
    DropDriver();
    D* d = new (driverBytes_) D(std::forward<Args>(args)...);
    driver_ = d;
    return *d;
  }

  // The steps as the manager runs them; a tween without a driver (a delay) only waits.
  bool TargetAlive() const { return !driver_ || driver_->Alive(); }
  void Capture() {
    if (driver_) driver_->Capture();
  }
  void Apply(float eased) {
    if (driver_) driver_->Apply(eased);
  }
  // Back to a fresh tween, dropping everything it held, so the manager can reuse it.
  void Reset();

  const void* target = nullptr;  // for kill by target

  float duration = 0;
  float delay = 0;
  double waited = 0;   // of the delay
  double elapsed = 0;  // within the current loop
  int loops = 1;      // -1: forever
  int completedLoops = 0;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool started = false;
  bool killed = false;
  bool complete = false;
  // Kept inside the tween when their captures are small.
  using Callback = InlineFunction<64>;
  Callback onComplete;
  Callback onUpdate;
  Callback onKill;

 private:
  void DropDriver() {
    if (driver_) driver_->~Driver();
    driver_ = nullptr;
  }
  alignas(std::max_align_t) unsigned char driverBytes_[kDriverBytes];
  Driver* driver_ = nullptr;
};

// A handle to a tween; chains its settings the way the game reads them.
class TweenRef {
 public:
  TweenRef() = default;
  explicit TweenRef(std::shared_ptr<Tween> t) : tween_(std::move(t)) {}

  TweenRef& SetEase(Ease ease);
  TweenRef& SetDelay(float seconds);
  TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenRef& SetUpdate(bool ignoreTimeScale);
  TweenRef& SetTarget(const void* target);
  template <class F>
  TweenRef& OnComplete(F&& fn) {
    if (tween_) tween_->onComplete = std::forward<F>(fn);
    return *this;
  }
  template <class F>
  TweenRef& OnUpdate(F&& fn) {
    if (tween_) tween_->onUpdate = std::forward<F>(fn);
    return *this;
  }
  template <class F>
  TweenRef& OnKill(F&& fn) {
    if (tween_) tween_->onKill = std::forward<F>(fn);
    return *this;
  }

  bool IsActive() const { return tween_ && !tween_->killed && !tween_->complete; }
  // Stops the tween; with complete true it first jumps to the end and runs its completion.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  float Elapsed() const { return tween_ ? static_cast<float>(tween_->elapsed) : 0.f; }
  Tween* get() const { return tween_.get(); }

 private:
  std::shared_ptr<Tween> tween_;
};

class TweenManager {
 public:
  // Starts with spares for the tweens a race runs at once, so its frames make none.
  TweenManager();
  // A fresh tween to fill and Add: one that ended and that nobody holds, when there is.
  std::shared_ptr<Tween> Make();
  TweenRef Add(std::shared_ptr<Tween> tween);
  // Kills every tween of this target; with complete true they jump to their end first.
  int Kill(const void* target, bool complete = false);
  void KillAll();  // safe from inside a tween's callback
  void Update();   // the tween phase
  size_t count() const;
  bool IsTweening(const void* target) const;

 private:
  void Finish(Tween& t, bool runCompletion);
  // An ended tween held by nobody else: emptied and kept as a spare while there is room.
  void Recycle(std::shared_ptr<Tween>& t);
  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<Tween>> spare_;  // ended, reset, held by nobody else
  std::vector<std::shared_ptr<Tween>> held_;   // ended, still held by a handle: spares once let go
  std::vector<std::shared_ptr<Tween>> killing_;  // Kill's snapshot, kept for its capacity
  bool updating_ = false;
  bool inKill_ = false;
};

// Builders. Targets are held by handle, so a tween of a destroyed object ends silently.
namespace tween {

// A value of a component read and written through plain functions, `arg` passed to both;
// the tween ends silently once the component is gone.
template <class C, class V>
TweenRef Field(C& component, V (*get)(C&, int), void (*set)(C&, int, V), int arg, V end, float duration);

TweenRef To(const void* target, std::function<float()> getter, std::function<void(float)> setter, float end,
            float duration);
TweenRef To(const void* target, std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
            glm::vec2 end, float duration);
TweenRef To(const void* target, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
            glm::vec3 end, float duration);
// A tween that only waits, then calls.
TweenRef Delay(float delay, bool ignoreTimeScale);
template <class F>
TweenRef DelayedCall(float delay, F&& fn, bool ignoreTimeScale = false) {
  return Delay(delay, ignoreTimeScale).OnComplete(std::forward<F>(fn));
}

TweenRef Move(Transform& t, glm::vec3 end, float duration);
TweenRef LocalMove(Transform& t, glm::vec3 end, float duration);
TweenRef MoveX(Transform& t, float end, float duration);
TweenRef MoveY(Transform& t, float end, float duration);
TweenRef MoveZ(Transform& t, float end, float duration);
TweenRef LocalMoveX(Transform& t, float end, float duration);
TweenRef LocalMoveY(Transform& t, float end, float duration);
TweenRef LocalMoveZ(Transform& t, float end, float duration);
// Through waypoints from the current position (world or local).
TweenRef Path(Transform& t, std::vector<glm::vec3> waypoints, float duration, PathType type = PathType::Linear);
TweenRef LocalPath(Transform& t, std::vector<glm::vec3> waypoints, float duration,
                   PathType type = PathType::Linear);
TweenRef Rotate(Transform& t, glm::vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenRef LocalRotate(Transform& t, glm::vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenRef RotateQuaternion(Transform& t, glm::quat end, float duration);
TweenRef Scale(Transform& t, glm::vec3 end, float duration);
TweenRef Scale(Transform& t, float end, float duration);
TweenRef ScaleX(Transform& t, float end, float duration);
TweenRef ScaleY(Transform& t, float end, float duration);
TweenRef ScaleZ(Transform& t, float end, float duration);

// Kill by target without completing (the transform's or component's tweens).
int Kill(const void* target, bool complete = false);
inline int Kill(const Transform& t, bool complete = false) { return Kill(static_cast<const void*>(&t), complete); }

// Catmull-Rom point on the chain p0..p3 between p1 and p2.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t);
// A point along a waypoint path at progress 0..1 by length (linear or Catmull-Rom).
glm::vec3 PathPoint(const std::vector<glm::vec3>& points, PathType type, float progress);

template <class C, class V>
class FieldDriver : public Tween::Driver {
 public:
  using Get = V (*)(C&, int);
  using Set = void (*)(C&, int, V);
  FieldDriver(C& component, Get get, Set set, int arg, V end)
      : ref_(component.template Self<C>()), get_(get), set_(set), arg_(arg), end_(end) {}
  bool Alive() const override { return ref_.Alive(); }
  void Capture() override { start_ = get_(*ref_, arg_); }
  void Apply(float eased) override { set_(*ref_, arg_, start_ + (end_ - start_) * eased); }

 private:
  Ref<C> ref_;
  Get get_;
  Set set_;
  int arg_;
  V start_{};
  V end_;
};

template <class C, class V>
TweenRef Field(C& component, V (*get)(C&, int), void (*set)(C&, int, V), int arg, V end, float duration) {
  auto& manager = Engine::Current().tweens();
  auto t = manager.Make();
  t->target = &component;
  t->duration = duration;
  t->template SetDriver<FieldDriver<C, V>>(component, get, set, arg, end);
  return manager.Add(std::move(t));
}

}  // namespace tween
}  // namespace engine
