/*
 * Drives values over time, one step for each running tween per Update. A builder takes a blank
 * tween from Make, sets its target, duration and driver, and passes it to Add, which returns a
 * handle sharing ownership. Update waits out the delay, has the driver capture its start value,
 * then applies eased progress until the loops are done. Ending a tween only sets a flag; the sweep
 * at the end of Update removes it and recycles it once no handle is left. Callbacks may therefore
 * add or kill tweens in the middle of a pass.
 */
#include "platform/engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/object.h"
#include "platform/engine/math/math_ext.h"

namespace engine {

// ---- handle ----

TweenRef& TweenRef::SetEase(Ease ease) {
  if (tween_) tween_->ease = ease;
  return *this;
}
TweenRef& TweenRef::SetDelay(float seconds) {
  if (tween_) tween_->delay = std::max(0.f, seconds);
  return *this;
}
TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
  if (tween_) {
    // Zero loops would mean nothing to play, so it counts as one. A negative count is kept, and
    // Update repeats such a tween forever.
    tween_->loops = loops == 0 ? 1 : loops;
    tween_->loopType = type;
  }
  return *this;
}
TweenRef& TweenRef::SetUpdate(bool ignoreTimeScale) {
  if (tween_) tween_->unscaled = ignoreTimeScale;
  return *this;
}
TweenRef& TweenRef::SetTarget(const void* target) {
  if (tween_) tween_->target = target;
  return *this;
}
void TweenRef::Kill(bool complete) {
  // A tween that has already ended is left alone, so a second Kill runs no callback again.
  if (!IsActive()) return;
  if (complete) {
    // A tween still in its delay has no start value yet, and the driver's Apply computes from it.
    if (!tween_->started) tween_->Capture();
    // A Yoyo with an even loop count finishes where it began: 2 loops go out and back and end at
    // 0, while 3 loops end at 1.
    tween_->Apply(tween_->loopType == LoopType::Yoyo && tween_->loops % 2 == 0 ? 0.f : 1.f);
    // Set before the callback, so a Kill made inside the completion finds the tween inactive and
    // doesn't run it again.
    tween_->complete = true;
    if (tween_->onComplete) tween_->onComplete();
  }
  tween_->killed = true;
  // Runs for this call with or without completion. A tween that finishes by itself in Update, or
  // is ended by KillAll, doesn't get it.
  if (tween_->onKill) tween_->onKill();
}

void Tween::Reset() {
  DropDriver();
  target = nullptr;
  duration = 0;
  delay = 0;
  waited = 0;
  elapsed = 0;
  loops = 1;
  completedLoops = 0;
  loopType = LoopType::Restart;
  ease = Ease::OutQuad;
  unscaled = false;
  started = false;
  killed = false;
  complete = false;
  // Callbacks are cleared as well, so a spare doesn't keep what they captured.
  onComplete = nullptr;
  onUpdate = nullptr;
  onKill = nullptr;
}

// ---- manager ----

namespace {
// Caps spare_ and held_ separately; an ended tween that finds no room is let go instead of kept.
constexpr size_t kMaxSpare = 4096;
constexpr size_t kWarmSpares = 256;
}  // namespace

TweenManager::TweenManager() {
  tweens_.reserve(kWarmSpares);
  held_.reserve(kWarmSpares);
  killing_.reserve(kWarmSpares);
  spare_.reserve(kWarmSpares);
  for (size_t i = 0; i < kWarmSpares; ++i) spare_.push_back(std::make_shared<Tween>());
}

std::shared_ptr<Tween> TweenManager::Make() {
  if (spare_.empty()) return std::make_shared<Tween>();
  // No reset is needed here, because Recycle empties a tween before it joins the spares.
  auto t = std::move(spare_.back());
  spare_.pop_back();
  return t;
}

TweenRef TweenManager::Add(std::shared_ptr<Tween> tween) {
  // The list keeps one reference and the handle takes the other, which is why a use count above 1
  // later means that a handle is still out.
  tweens_.push_back(tween);
  return TweenRef(std::move(tween));
}

int TweenManager::Kill(const void* target, bool complete) {
  int n = 0;
  // A completion may start new tweens; only the ones present now are killed. A Kill from
  // inside a completion takes a snapshot of its own.
  std::vector<std::shared_ptr<Tween>> nested;
  // Only the outermost call may use the shared killing_ buffer. A nested call that pushed to it or
  // cleared it would break the loop still walking it.
  auto& snapshot = inKill_ ? nested : killing_;
  const bool outer = !inKill_;
  inKill_ = true;
  // Matches are copied out first: callbacks run in the second loop can grow tweens_, which would
  // invalidate iteration over it.
  for (auto& t : tweens_)
    if (t->target == target && !t->killed && !t->complete) snapshot.push_back(t);
  for (auto& t : snapshot) {
    // An earlier callback in this loop may have ended this one already; it is then neither killed
    // twice nor counted.
    if (t->killed || t->complete) continue;
    TweenRef(t).Kill(complete);
    ++n;
  }
  snapshot.clear();  // lets go of them, so they can be reused
  if (outer) inKill_ = false;
  return n;
}

void TweenManager::KillAll() {
  // Only the flags are set, so neither onComplete nor onKill runs. Clearing the list during Update
  // could free the tween whose callback is on the stack.
  for (auto& t : tweens_) t->killed = true;
  if (!updating_) tweens_.clear();  // during the update the pass removes them
}

size_t TweenManager::count() const {
  // Ended tweens stay in the list until the next sweep, so its size can't serve as the count.
  size_t n = 0;
  for (auto& t : tweens_) n += !t->killed && !t->complete;
  return n;
}

bool TweenManager::IsTweening(const void* target) const {
  for (auto& t : tweens_)
    if (t->target == target && !t->killed && !t->complete) return true;
  return false;
}

void TweenManager::Finish(Tween& t, bool runCompletion) {
  // The flags are set before the callback, so the tween already reads as inactive inside it.
  t.complete = runCompletion;
  t.killed = !runCompletion;
  if (runCompletion && t.onComplete) t.onComplete();
}

namespace {
// Frame steps are summed in double but durations are floats: a tween ends on the
// frame that reaches its duration up to this much.
constexpr double kTimeSlack = 1e-5;
}  // namespace

void TweenManager::Update() {
  Engine& engine = Engine::Current();
  updating_ = true;
  // The count is fixed up front: tweens added by callbacks during this pass take their first step
  // on the next Update.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
    // Callbacks may add tweens but free none while the pass runs: the tween stays.
    Tween* t = tweens_[i].get();
    if (t->killed || t->complete) continue;
    if (!t->TargetAlive()) {
      t->killed = true;  // target gone: end silently
      continue;
    }
    double dt = t->unscaled ? engine.unscaledDeltaTime() : engine.deltaTime();
    if (!t->started) {
      if (t->delay > 0) {
        t->waited += dt;
        if (t->waited + kTimeSlack < t->delay) continue;
        // With a delay of 0.5 and steps of 0.2, waited reaches 0.6 on the third frame, and the
        // tween starts with dt = 0.1 instead of losing the excess.
        dt = std::max(0.0, t->waited - t->delay);  // the part of this step past the delay
      }
      // The start value is read only now, so a delayed tween begins from wherever its target is
      // when the delay ends.
      t->started = true;
      engine.Guarded("tween start", [&] { t->Capture(); });
    }
    t->elapsed += dt;
    // A duration of zero or less counts as done at once, which also keeps it out of the division
    // below.
    const bool loopDone = t->duration <= 0 || t->elapsed + kTimeSlack >= t->duration;
    const float progress = loopDone ? 1.f : static_cast<float>(t->elapsed / t->duration);
    const bool backwards = t->loopType == LoopType::Yoyo && (t->completedLoops % 2 == 1);
    float eased = EaseValue(t->ease, progress);
    // The way back flips the eased value, not the progress: OutQuad at progress 0.25 gives 0.4375,
    // so a returning loop applies 0.5625.
    if (backwards) eased = 1 - eased;
    engine.Guarded("tween update", [&] {
      t->Apply(eased);
      if (t->onUpdate) t->onUpdate();
    });
    // The update callback may have killed this tween. Kill with completion has then run onComplete
    // already, so going on would run it twice.
    if (t->killed) continue;
    if (!loopDone) continue;
    ++t->completedLoops;
    if (t->loops < 0 || t->completedLoops < t->loops) {
      // The time past the end carries into the next loop: 1.05 of a duration of 1 leaves 0.05. The
      // slack can end a loop slightly early, hence the floor at 0. At most one loop ends per
      // Update.
      t->elapsed = t->duration > 0 ? std::max(0.0, t->elapsed - t->duration) : 0.0;
      // Capturing again makes the value just reached the new start. A LocalAxisAdd rotation
      // therefore turns further with each loop.
      if (t->loopType == LoopType::Incremental) t->Capture();
      continue;
    }
    engine.Guarded("tween completion", [&] { Finish(*t, true); });
  }
  updating_ = false;
  // Ended tweens that nobody holds go back to the spares, emptied (Recycle).
  size_t kept = 0;
  // Live tweens slide down over the ended ones and keep their order. For live, ended, live, the
  // third moves to slot 1 and the list shrinks to 2.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    auto& t = tweens_[i];
    if (!t->killed && !t->complete) {
      if (kept != i) tweens_[kept] = std::move(t);
      ++kept;
      continue;
    }
    // A tween that a handle still points to must not be reused, or the old handle would steer
    // somebody else's tween. If held_ is full, the manager drops its reference and the last handle
    // frees the tween.
    if (t.use_count() > 1 && held_.size() < kMaxSpare)
      held_.push_back(std::move(t));
    else if (t.use_count() == 1)
      Recycle(t);
    t.reset();
  }
  tweens_.resize(kept);
  // Ended tweens whose last handle has gone since.
  kept = 0;
  for (size_t i = 0; i < held_.size(); ++i) {
    auto& t = held_[i];
    // A count of 1 means that only this list still owns the tween, so it can be recycled.
    if (t.use_count() > 1) {
      if (kept != i) held_[kept] = std::move(t);
      ++kept;
      continue;
    }
    Recycle(t);
  }
  held_.resize(kept);
}

void TweenManager::Recycle(std::shared_ptr<Tween>& t) {
  if (spare_.size() < kMaxSpare) {
    // Emptied now and not at reuse, so the driver and the captures don't outlive the tween's run.
    t->Reset();
    spare_.push_back(std::move(t));
  }
  // Matters when the spares are full: the last reference goes and the tween is freed. After the
  // move above, t is null already.
  t.reset();
}

// ---- builders ----

namespace tween {
namespace {

TweenRef AddTween(std::shared_ptr<Tween> t) { return Engine::Current().tweens().Add(std::move(t)); }
std::shared_ptr<Tween> MakeTween() { return Engine::Current().tweens().Make(); }

// A value read and written through the caller's functions.
template <class V>
class FunctionDriver : public Tween::Driver {
 public:
  // Alive is not overridden here, so the target pointer serves only as a key for Kill. Whatever
  // the getter and setter touch must stay valid until the tween ends or is killed.
  FunctionDriver(std::function<V()> get, std::function<void(V)> set, V end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Capture() override { start_ = get_(); }
  // Some eases pass 1 or drop below 0, so the setter can receive values beyond either end.
  void Apply(float eased) override { set_(start_ + (end_ - start_) * eased); }

 private:
  std::function<V()> get_;
  std::function<void(V)> set_;
  V start_{};
  V end_;
};

template <class V>
TweenRef ValueTween(const void* target, std::function<V()> getter, std::function<void(V)> setter, V end,
                    float duration) {
  auto t = MakeTween();
  t->target = target;
  t->duration = duration;
  t->SetDriver<FunctionDriver<V>>(std::move(getter), std::move(setter), end);
  return AddTween(std::move(t));
}

glm::vec3 PositionOf(Transform& t, int local) { return local ? t.localPosition() : t.position(); }
void PlaceAt(Transform& t, int local, glm::vec3 p) { local ? t.SetLocalPosition(p) : t.SetPosition(p); }

// `arg` is the axis plus 3 for the local position.
float AxisOf(Transform& t, int arg) { return PositionOf(t, arg >= 3)[arg % 3]; }
// Reads the whole position afresh and replaces one component, so tweens on different axes of one
// transform can run together.
void SetAxis(Transform& t, int arg, float v) {
  glm::vec3 p = PositionOf(t, arg >= 3);
  p[arg % 3] = v;
  PlaceAt(t, arg >= 3, p);
}

TweenRef AxisTween(Transform& tr, bool local, int axis, float end, float duration) {
  // Field passes a single int, so the space is packed in with the axis: local y is 1 + 3 = 4, and
  // AxisOf unpacks it as 4 >= 3 for local and 4 % 3 = 1 for y.
  return Field<Transform, float>(tr, AxisOf, SetAxis, axis + (local ? 3 : 0), end, duration);
}

float ScaleAxisOf(Transform& t, int axis) { return t.localScale()[axis]; }
void SetScaleAxis(Transform& t, int axis, float v) {
  glm::vec3 s = t.localScale();
  s[axis] = v;
  t.SetLocalScale(s);
}

TweenRef ScaleAxis(Transform& tr, int axis, float end, float duration) {
  return Field<Transform, float>(tr, ScaleAxisOf, SetScaleAxis, axis, end, duration);
}

// A point on segment i, from points[i] to points[i + 1], at t 0..1.
glm::vec3 SegmentPoint(const std::vector<glm::vec3>& points, PathType type, size_t i, float t) {
  if (type == PathType::Linear) return points[i] + (points[i + 1] - points[i]) * t;
  const glm::vec3& p1 = points[i];
  const glm::vec3& p2 = points[i + 1];
  // The ends of the path lack an outer neighbour, so one is mirrored: p1 = 0 and p2 = 1 give p0 =
  // -1 and p3 = 2. A path of just two points thus stays a straight line.
  const glm::vec3 p0 = i > 0 ? points[i - 1] : p1 - (p2 - p1);
  const glm::vec3 p3 = i + 2 < points.size() ? points[i + 2] : p2 + (p2 - p1);
  return CatmullRom(p0, p1, p2, p3, t);
}

// Segment lengths (sampled for curves) and their sum, so progress runs by distance.
struct PathLengths {
  std::vector<float> each;
  float total = 0;
};

void MeasurePath(const std::vector<glm::vec3>& points, PathType type, PathLengths& out) {
  constexpr int kSamples = 12;
  // The size is unsigned, so subtracting 1 from an empty path would wrap to a huge count.
  const size_t segments = points.size() < 2 ? 0 : points.size() - 1;
  std::vector<float>& lengths = out.each;
  lengths.assign(segments, 0.f);
  float total = 0;
  for (size_t i = 0; i < segments; ++i) {
    if (type == PathType::Linear) {
      lengths[i] = glm::length(points[i + 1] - points[i]);
    } else {
      glm::vec3 prev = points[i];
      for (int s = 1; s <= kSamples; ++s) {
        // Curves are measured as 12 straight chords per segment, so the length comes out slightly
        // short of the true arc where it bends.
        glm::vec3 p = SegmentPoint(points, type, i, static_cast<float>(s) / kSamples);
        lengths[i] += glm::length(p - prev);
        prev = p;
      }
    }
    total += lengths[i];
  }
  out.total = total;
}

// The point at progress 0..1 by distance along a path measured by MeasurePath.
glm::vec3 LocateOnPath(const std::vector<glm::vec3>& points, PathType type, const PathLengths& measured,
                       float progress) {
  if (points.empty()) return glm::vec3(0);
  if (points.size() == 1) return points.front();
  // Overshooting eases are cut off here: a path tween stops at its ends instead of running past
  // them.
  progress = std::clamp(progress, 0.f, 1.f);
  const size_t segments = points.size() - 1;
  const std::vector<float>& lengths = measured.each;
  const float total = measured.total;
  if (!(total > 1e-6f) || !std::isfinite(total)) {
    // Every waypoint in one place: spread progress evenly over the segments.
    const float x = progress * static_cast<float>(segments);
    // At progress 1, x equals the segment count; the cap picks the last segment, with t = 1.
    const size_t i = std::min(segments - 1, static_cast<size_t>(x));
    return SegmentPoint(points, type, i, x - static_cast<float>(i));
  }
  float distance = progress * total;
  for (size_t i = 0; i < segments; ++i) {
    // Walks off whole segments until the distance fits. With lengths 2 and 6, progress 0.5 is
    // distance 4, which leaves 2 in the second segment, so t = 1/3. The last segment takes
    // whatever rounding leaves over.
    if (distance <= lengths[i] || i + 1 == segments) {
      // A segment with no length would divide by zero, so it yields its end point.
      const float t = lengths[i] > 1e-6f ? std::clamp(distance / lengths[i], 0.f, 1.f) : 1.f;
      return SegmentPoint(points, type, i, t);
    }
    distance -= lengths[i];
  }
  return points.back();
}

// Waypoints from where the transform stands when the tween begins.
class PathDriver : public Tween::Driver {
 public:
  PathDriver(Transform& t, std::vector<glm::vec3> waypoints, PathType type, bool local)
      : ref_(t.Self<Transform>()), waypoints_(std::move(waypoints)), type_(type), local_(local) {
    // The start point is added at capture, so the number of segments equals the number of
    // waypoints. Reserving here spares Capture that allocation.
    lengths_.each.reserve(waypoints_.size());
  }
  bool Alive() const override { return ref_.Alive(); }
  void Capture() override {
    // Rebuilt on each capture, with the present position as the first point, since the transform
    // may have moved since the tween was made.
    points_.clear();
    points_.reserve(waypoints_.size() + 1);
    points_.push_back(local_ ? ref_->localPosition() : ref_->position());
    points_.insert(points_.end(), waypoints_.begin(), waypoints_.end());
    MeasurePath(points_, type_, lengths_);
  }
  void Apply(float eased) override {
    const glm::vec3 p = LocateOnPath(points_, type_, lengths_, eased);
    local_ ? ref_->SetLocalPosition(p) : ref_->SetPosition(p);
  }

 private:
  Ref<Transform> ref_;
  std::vector<glm::vec3> waypoints_;
  std::vector<glm::vec3> points_;
  PathLengths lengths_;
  PathType type_;
  bool local_;
};

TweenRef PathTween(Transform& tr, std::vector<glm::vec3> waypoints, float duration, PathType type, bool local) {
  auto t = MakeTween();
  // The address is only the key for Kill by target; whether the transform still exists is asked of
  // the driver's Ref.
  t->target = &tr;
  t->duration = duration;
  t->SetDriver<PathDriver>(tr, std::move(waypoints), type, local);
  return AddTween(std::move(t));
}

// Turns a transform in one of three ways. Fast slerps between the two rotations by the shorter
// arc. FastBeyond360 blends the Euler angles themselves, so it can make more than one full turn.
// The remaining mode multiplies a growing rotation on the right of the start, which turns about
// the object's own axes.
class RotateDriver : public Tween::Driver {
 public:
  RotateDriver(Transform& t, glm::vec3 endEuler, RotateMode mode, bool local)
      : ref_(t.Self<Transform>()), endEuler_(endEuler), mode_(mode), local_(local) {}
  bool Alive() const override { return ref_.Alive(); }
  void Capture() override {
    startQ_ = local_ ? ref_->localRotation() : ref_->rotation();
    startE_ = math::ToEuler(startQ_);
  }
  void Apply(float e) override {
    glm::quat q;
    if (mode_ == RotateMode::Fast) {
      q = glm::slerp(startQ_, math::Euler(endEuler_), e);
    } else if (mode_ == RotateMode::FastBeyond360) {
      q = math::Euler(startE_ + (endEuler_ - startE_) * e);
    } else {
      q = startQ_ * math::Euler(endEuler_ * e);
    }
    local_ ? ref_->SetLocalRotation(q) : ref_->SetRotation(q);
  }

 private:
  Ref<Transform> ref_;
  glm::quat startQ_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 startE_{0.f};
  glm::vec3 endEuler_;
  RotateMode mode_;
  bool local_;
};

TweenRef RotateTween(Transform& tr, glm::vec3 endEuler, float duration, RotateMode mode, bool local) {
  auto t = MakeTween();
  t->target = &tr;
  t->duration = duration;
  t->SetDriver<RotateDriver>(tr, endEuler, mode, local);
  return AddTween(std::move(t));
}

class SlerpDriver : public Tween::Driver {
 public:
  SlerpDriver(Transform& t, glm::quat end) : ref_(t.Self<Transform>()), end_(end) {}
  bool Alive() const override { return ref_.Alive(); }
  void Capture() override { start_ = ref_->rotation(); }
  void Apply(float e) override { ref_->SetRotation(glm::slerp(start_, end_, e)); }

 private:
  Ref<Transform> ref_;
  glm::quat start_{1.f, 0.f, 0.f, 0.f};
  glm::quat end_;
};

// These adapters fit the function pointers that Field expects; the int goes unused, so the
// builders pass 0.
glm::vec3 WorldPosition(Transform& t, int) { return t.position(); }
void SetWorldPosition(Transform& t, int, glm::vec3 v) { t.SetPosition(v); }
glm::vec3 LocalPosition(Transform& t, int) { return t.localPosition(); }
void SetLocalPosition(Transform& t, int, glm::vec3 v) { t.SetLocalPosition(v); }
glm::vec3 LocalScale(Transform& t, int) { return t.localScale(); }
void SetLocalScale(Transform& t, int, glm::vec3 v) { t.SetLocalScale(v); }

}  // namespace

TweenRef To(const void* target, std::function<float()> getter, std::function<void(float)> setter, float end,
            float duration) {
  return ValueTween<float>(target, std::move(getter), std::move(setter), end, duration);
}
TweenRef To(const void* target, std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
            glm::vec2 end, float duration) {
  return ValueTween<glm::vec2>(target, std::move(getter), std::move(setter), end, duration);
}
TweenRef To(const void* target, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
            glm::vec3 end, float duration) {
  return ValueTween<glm::vec3>(target, std::move(getter), std::move(setter), end, duration);
}

// Without a driver there is nothing to apply, and the zero duration completes the tween on the
// frame its delay runs out. No target is set, so Kill by target can't find it until SetTarget is
// called on the handle.
TweenRef Delay(float delay, bool ignoreTimeScale) {
  auto t = MakeTween();
  t->duration = 0;
  t->delay = std::max(0.f, delay);
  t->unscaled = ignoreTimeScale;
  t->ease = Ease::Linear;
  return AddTween(std::move(t));
}

TweenRef Move(Transform& t, glm::vec3 end, float duration) {
  return Field<Transform, glm::vec3>(t, WorldPosition, SetWorldPosition, 0, end, duration);
}
TweenRef LocalMove(Transform& t, glm::vec3 end, float duration) {
  return Field<Transform, glm::vec3>(t, LocalPosition, SetLocalPosition, 0, end, duration);
}
TweenRef MoveX(Transform& t, float end, float duration) { return AxisTween(t, false, 0, end, duration); }
TweenRef MoveY(Transform& t, float end, float duration) { return AxisTween(t, false, 1, end, duration); }
TweenRef MoveZ(Transform& t, float end, float duration) { return AxisTween(t, false, 2, end, duration); }
TweenRef LocalMoveX(Transform& t, float end, float duration) { return AxisTween(t, true, 0, end, duration); }
TweenRef LocalMoveY(Transform& t, float end, float duration) { return AxisTween(t, true, 1, end, duration); }
TweenRef LocalMoveZ(Transform& t, float end, float duration) { return AxisTween(t, true, 2, end, duration); }

TweenRef Path(Transform& t, std::vector<glm::vec3> waypoints, float duration, PathType type) {
  return PathTween(t, std::move(waypoints), duration, type, false);
}
TweenRef LocalPath(Transform& t, std::vector<glm::vec3> waypoints, float duration, PathType type) {
  return PathTween(t, std::move(waypoints), duration, type, true);
}
TweenRef Rotate(Transform& t, glm::vec3 endEuler, float duration, RotateMode mode) {
  return RotateTween(t, endEuler, duration, mode, false);
}
TweenRef LocalRotate(Transform& t, glm::vec3 endEuler, float duration, RotateMode mode) {
  return RotateTween(t, endEuler, duration, mode, true);
}
TweenRef RotateQuaternion(Transform& t, glm::quat end, float duration) {
  auto tw = MakeTween();
  tw->target = &t;
  tw->duration = duration;
  tw->SetDriver<SlerpDriver>(t, end);
  return AddTween(std::move(tw));
}
TweenRef Scale(Transform& t, glm::vec3 end, float duration) {
  return Field<Transform, glm::vec3>(t, LocalScale, SetLocalScale, 0, end, duration);
}
TweenRef Scale(Transform& t, float end, float duration) { return Scale(t, glm::vec3(end), duration); }
TweenRef ScaleX(Transform& t, float end, float duration) { return ScaleAxis(t, 0, end, duration); }
TweenRef ScaleY(Transform& t, float end, float duration) { return ScaleAxis(t, 1, end, duration); }
TweenRef ScaleZ(Transform& t, float end, float duration) { return ScaleAxis(t, 2, end, duration); }

int Kill(const void* target, bool complete) { return Engine::Current().tweens().Kill(target, complete); }

// Passes through p1 at t = 0 and p2 at t = 1, with slope (p2 - p0) / 2 at p1. The next segment
// starts with the slope this one ends on, so the joins are smooth.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

glm::vec3 PathPoint(const std::vector<glm::vec3>& points, PathType type, float progress) {
  PathLengths lengths;
  // Measured anew on each call, unlike in PathDriver, which keeps the lengths between frames. Here
  // points must include the starting point.
  MeasurePath(points, type, lengths);
  return LocateOnPath(points, type, lengths, progress);
}

}  // namespace tween
}  // namespace engine
