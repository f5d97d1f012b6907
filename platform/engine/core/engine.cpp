/*
 * Runs the frame loop and the life cycle of objects and components. Frame() advances the clocks
 * and then runs its steps in a fixed order, from posted callbacks and starts through updates,
 * routines and tweens to saving, destruction and scene activation. Components sit in a registry
 * and in one list per step; leaving a list only nulls the slot, so a loop under way stays valid,
 * and the gaps are closed near the end of the frame. Starts and requested destruction wait in
 * queues that are emptied at set points.
 */
#include "platform/engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/app/application.h"
#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/per_engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/random/random.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/tween/tween.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 10;
constexpr double kStepSlack = 1e-9;
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), frameSeconds_(options_.frameSeconds), fixedDelta_(options_.fixedDeltaTime) {
  // Thrown before g_current is touched, so the engine already running stays the current one.
  if (g_current) throw std::logic_error("another engine is already running");
  // Set before the parts are built, so their constructors can already use Engine::Current().
  g_current = this;
  log_ = std::make_unique<DebugLog>();
  random_ = std::make_unique<Random>(options_.seed);
  clock_ = std::make_unique<WallClock>(options_.startUnixSeconds);
  app_ = std::make_unique<Application>();
  locals_ = std::make_unique<EngineLocals>();
  prefs_ = std::make_unique<PlayerPrefsStore>(options_.prefsStorage);
  routines_ = std::make_unique<RoutineScheduler>();
  tweens_ = std::make_unique<TweenManager>();
  scenes_ = std::make_unique<SceneManager>();
}

Engine::~Engine() {
  // Everything still in the scenes is destroyed with its steps, then the last writes are kept.
  routines_->StopEverything();
  // The last root is looked up afresh each time, because the destroy steps may add or remove
  // roots. FreeObject takes the root off the list, which is what ends the loop.
  while (!roots_.empty()) {
    auto root = roots_.back();
    FreeObject(*root);
  }
  DestroyQueued();
  routines_->StopEverything();
  tweens_->KillAll();
  prefs_->Save();
  modules_.clear();
  locals_.reset();
  // Cleared last, so the steps and module destructors above can still reach Engine::Current().
  g_current = nullptr;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// Inside a fixed step both readings switch to the fixed clock, so code called from FixedUpdate
// sees the step's own time and length.
double Engine::time() const { return inFixedStep_ ? fixedTime_ : time_; }
double Engine::deltaTime() const { return inFixedStep_ ? fixedDelta_ : delta_; }

static_assert(Component::kListedSteps == 3, "one list per listed step");

void Engine::ReportThrown(const char* step, const char* what) {
  Debug::LogError(std::string(step) + ": " + (what ? what : "unknown exception"));
}

// ---- frame ----

void Engine::Frame() {
  inFrame_ = true;
  ++frameCount_;
  unscaledDelta_ = frameSeconds_;
  unscaledTime_ += unscaledDelta_;
  // Only game time is scaled. With a frame of 0.02 s and a scale of 0.5, time_ moves by 0.01 while
  // unscaledTime_ and the wall clock move by 0.02.
  delta_ = unscaledDelta_ * timeScale_;
  time_ += delta_;
  clock_->Advance(unscaledDelta_);

  ForEachModule("frame start", [&](EngineModule& m) { m.OnFrameStart(); });
  RunPosted();
  // Starts come before the fixed steps and updates, which skip components that have not started.
  // One enabled later in the frame therefore gets its Start, and its first update, in the next
  // frame.
  RunStarts();
  RunFixedSteps();
  ForEachLive(stepLists_[1], [](Component& c) { c.Update(); }, true);
  routines_->RunPass();
  tweens_->Update();
  ForEachModule("tweens", [&](EngineModule& m) { m.OnTweens(); });
  ForEachModule("animators", [&](EngineModule& m) { m.OnAnimators(); });
  ForEachLive(stepLists_[2], [](Component& c) { c.LateUpdate(); }, true);
  ForEachModule("late update", [&](EngineModule& m) { m.OnLateUpdate(); });
  routines_->RunEndOfFrame();
  ForEachModule("end of frame", [&](EngineModule& m) { m.OnEndOfFrame(); });
  prefs_->Save();
  DestroyQueued();
  scenes_->RunActivation();
  DestroyQueued();  // what a scene activation's callbacks removed
  // Compaction moves slots, so it waits until this frame's passes over the lists are over; within
  // a pass it would make the loop skip components.
  CompactRegistry();
  inFrame_ = false;
  freedInFrame_.clear();
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count && !quitting_; ++i) Frame();
}

void Engine::RunFor(double realSeconds) {
  // Sixty frames of 1/60 s can add up to a hair under 1 second; without the slack a further frame
  // would run.
  const double end = unscaledTime_ + realSeconds - kStepSlack;
  while (unscaledTime_ < end && !quitting_) Frame();
}

bool Engine::RunUntil(const std::function<bool()>& done, double maxRealSeconds) {
  const double end = unscaledTime_ + maxRealSeconds;
  // The condition is tested before the time limit, so one met by the last allowed frame still
  // counts, and one already true runs no frame.
  while (!done()) {
    if (unscaledTime_ >= end || quitting_) return false;
    Frame();
  }
  return true;
}

void Engine::Post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(postMutex_);
  posted_.push_back(std::move(fn));
}

void Engine::RunPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(postMutex_);
    // Only the swap happens under the lock. A callback can thus call Post without deadlock, and
    // what it posts runs in the next frame.
    batch.swap(posted_);
  }
  for (auto& fn : batch) Guarded("main-thread callback", fn);
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  // The batch keeps its buffer from frame to frame.
  std::vector<std::weak_ptr<Component>>& batch = startBatch_;
  // Components queued by a Start land in the other vector and wait for the next frame.
  batch.swap(startQueue_);
  for (auto& weak : batch) {
    auto c = weak.lock();
    if (!c) continue;
    // Cleared even when the component is inactive and gets no Start now, so that enabling it later
    // can queue it again.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Guarded("Start", [&] { c->Start(); });
  }
  batch.clear();
}

void Engine::RunFixedSteps() {
  fixedAccumulator_ += delta_;
  int steps = 0;
  // With steps of 0.02 s, a frame of 0.05 s runs two and carries 0.01 over. The slack accepts a
  // sum that rounding left just short of a step, and a step length of zero or less runs none.
  while (fixedAccumulator_ + kStepSlack >= fixedDelta_ && fixedDelta_ > 0) {
    fixedAccumulator_ -= fixedDelta_;
    // Ten steps run at most; when an eleventh is due, the remaining time is thrown away so that
    // slow frames cannot pile up ever more work.
    if (++steps > kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;  // the frame ran too long: drop the backlog
      break;
    }
    fixedTime_ += fixedDelta_;
    inFixedStep_ = true;
    ForEachLive(stepLists_[0], [](Component& c) { c.FixedUpdate(); }, true);
    ForEachModule("fixed step", [&](EngineModule& m) { m.OnFixedStep(); });
    inFixedStep_ = false;
  }
}

template <class F>
void Engine::ForEachLive(std::vector<Component*>& list, F&& fn, bool requireStarted) {
  // The count is fixed at the start, so components registered during the pass wait for the next
  // one. Access is by index because registering may reallocate the list.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || (requireStarted && !c->started_) || !c->isActiveAndEnabled()) continue;
    // Caught per component, so one that throws does not keep the rest from their step.
    try {
      fn(*c);
    } catch (const std::exception& e) {
      Debug::LogError(c->name() + ": " + e.what());
    } catch (...) {
      Debug::LogError(c->name() + ": unknown exception");
    }
  }
}

// ---- registry ----

void Engine::LogMove(Transform& t) {
  t.moveLogged_ = true;
  // The slot number lets ForgetMove clear the entry without a search.
  t.moveLogIndex_ = movedTransforms_.size();
  movedTransforms_.push_back(&t);
}

void Engine::ForgetMove(Transform& t) {
  // The index may be stale once TakeMovedTransforms has emptied the list, so the slot must still
  // hold this transform before it is cleared.
  if (t.moveLogIndex_ < movedTransforms_.size() && movedTransforms_[t.moveLogIndex_] == &t)
    movedTransforms_[t.moveLogIndex_] = nullptr;
  t.moveLogged_ = false;
}

void Engine::TakeMovedTransforms(std::vector<Transform*>& out) {
  out.clear();
  // The swap hands over the entries and keeps the caller's old buffer for the next moves. Clearing
  // the flags below marks the taken transforms as no longer logged.
  out.swap(movedTransforms_);
  std::erase(out, nullptr);
  for (Transform* t : out) t->moveLogged_ = false;
}

void Engine::AddRoot(std::shared_ptr<GameObject> object) { roots_.push_back(std::move(object)); }

std::shared_ptr<GameObject> Engine::TakeRoot(GameObject& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &object; });
  if (it == roots_.end()) return nullptr;
  // The returned pointer keeps the object alive after it leaves roots_; dropping it may free the
  // object.
  auto keep = *it;
  roots_.erase(it);
  return keep;
}

namespace {
// The order must match the indices Frame() and RunFixedSteps() use for stepLists_: 0 fixed, 1
// update, 2 late.
constexpr uint8_t kListBits[3] = {Component::kFixedUpdateStep, Component::kUpdateStep, Component::kLateUpdateStep};
constexpr size_t kNoIndex = static_cast<size_t>(-1);

void ClearSlot(std::vector<Component*>& list, size_t& index, size_t& holes, const Component& c) {
  // The slot is nulled and not erased because ForEachLive may be walking the list. The index is
  // then reset, so a second call changes nothing.
  if (index < list.size() && list[index] == &c) {
    list[index] = nullptr;
    ++holes;
  }
  index = kNoIndex;
}

// Drops the cleared slots once there are many, keeping the order.
template <class IndexOf>
void Compact(std::vector<Component*>& list, size_t& holes, IndexOf indexOf) {
  // Fewer than 64 gaps are left alone, and so are gaps that make up less than a quarter: 80 in 400
  // stay, 100 in 400 are closed.
  if (holes < 64 || holes * 4 < list.size()) return;
  size_t out = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c) continue;
    // The stored index has to follow the move, or ClearSlot would later miss the component and
    // leave its pointer behind.
    indexOf(*c) = out;
    list[out++] = c;
  }
  list.resize(out);
  holes = 0;
}
}  // namespace

void Engine::Register(Component& c) {
  c.registryIndex_ = registry_.size();
  registry_.push_back(&c);
  for (int k = 0; k < kStepLists; ++k) {
    if (!c.HasSteps(kListBits[k])) continue;
    c.stepIndex_[k] = stepLists_[k].size();
    stepLists_[k].push_back(&c);
  }
}

void Engine::Unregister(Component& c) {
  ClearSlot(registry_, c.registryIndex_, registryHoles_, c);
  for (int k = 0; k < kStepLists; ++k) ClearSlot(stepLists_[k], c.stepIndex_[k], stepHoles_[k], c);
}

void Engine::CompactRegistry() {
  Compact(registry_, registryHoles_, [](Component& c) -> size_t& { return c.registryIndex_; });
  for (int k = 0; k < kStepLists; ++k)
    Compact(stepLists_[k], stepHoles_[k], [k](Component& c) -> size_t& { return c.stepIndex_[k]; });
}

// ---- lifecycle ----

Engine::BuildScope::BuildScope() { ++Current().buildDepth_; }

Engine::BuildScope::~BuildScope() {
  Engine& e = Current();
  // Inner scopes only count down; the outermost one activates what was held back. The depth is
  // zero by then, so an activation requested from Awake runs at once.
  if (--e.buildDepth_ > 0) return;
  while (!e.pendingActivation_.empty()) {
    std::vector<Component*> batch;
    batch.swap(e.pendingActivation_);
    for (Component* c : batch) {
      c->activationPending_ = false;
      e.ActivateComponent(*c);
    }
  }
}

void Engine::ActivateNow(Component& c) {
  // Taken off the pending list first, so the end of the build scope does not handle it again.
  if (c.activationPending_) {
    c.activationPending_ = false;
    pendingActivation_.erase(std::remove(pendingActivation_.begin(), pendingActivation_.end(), &c),
                             pendingActivation_.end());
  }
  ActivateComponent(c);
}

void Engine::RequestActivation(Component& c) {
  // While something is being built, activation is put off, so Awake runs after the build and not
  // on a half-made object. The flag keeps a component from being listed twice.
  if (buildDepth_ > 0) {
    if (!c.activationPending_) {
      c.activationPending_ = true;
      pendingActivation_.push_back(&c);
    }
    return;
  }
  ActivateComponent(c);
}

void Engine::ActivateComponent(Component& c) {
  if (c.IsDestroyed() || !c.owner_->activeInHierarchy()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Guarded("Awake", [&] { c.Awake(); });
  }
  // Asked again because Awake may have destroyed the component or deactivated its object.
  if (c.IsDestroyed() || !c.owner_->activeInHierarchy()) return;
  if (c.enabled_ && !c.enableCalled_) {
    // Set before the call, so a nested activation does not run OnEnable twice. The flag also pairs
    // the steps: OnDisable runs only where it is set.
    c.enableCalled_ = true;
    Guarded("OnEnable", [&] { c.OnEnable(); });
    QueueStart(c);
  }
}

void Engine::ActivateTree(GameObject& object) {
  if (!object.activeInHierarchy() || object.IsDestroyed()) return;
  // Index loop: a creation step may add components, which activate themselves.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (&c == object.transform_) continue;
    RequestActivation(c);
    // A component's step may have switched the object off; its other components and its children
    // are then left alone.
    if (!object.activeInHierarchy()) return;
  }
  ForEachChildAsNow(object, [&](GameObject& child) {
    // The parent is compared because an earlier child's step may have moved this one elsewhere.
    if (child.activeSelf_ && child.parent_ == &object) ActivateTree(child);
  });
}

template <class Fn>
void Engine::ForEachChildAsNow(GameObject& object, Fn&& fn) {
  // The children as they are now (a step may change the hierarchy), held on a stack that
  // keeps its buffer; nested calls stack theirs above.
  const size_t base = treeStack_.size();
  const size_t count = object.children_.size();
  treeStack_.insert(treeStack_.end(), object.children_.begin(), object.children_.end());
  for (size_t k = 0; k < count; ++k) {
    // Fetched by index each time, since a nested call may reallocate the stack. The stack's shared
    // pointer keeps the child alive during fn.
    GameObject* child = treeStack_[base + k].get();
    fn(*child);
  }
  treeStack_.resize(base);
}

void Engine::DeactivateTree(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    // Routines stop even for a component that was not enabled, and before OnDisable runs.
    routines_->StopAll(&c);
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      Guarded("OnDisable", [&] { c.OnDisable(); });
    }
  }
  ForEachChildAsNow(object, [&](GameObject& child) {
    if (child.parent_ == &object) DeactivateTree(child);
  });
}

void Engine::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(c.self_);
}

void Engine::QueueDestroy(GameObject& object) {
  if (object.destroyQueued_ || object.IsDestroyed()) return;
  object.destroyQueued_ = true;
  destroyQueue_.push_back(object.weak_from_this());
}

void Engine::QueueDestroy(Component& component) {
  if (component.IsDestroyed()) return;
  componentDestroyQueue_.push_back(component.self_);
}

void Engine::DestroyQueued() {
  // Destroy steps may queue more objects or components, so both queues are drained until they stay
  // empty.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<std::weak_ptr<Component>> components;
    components.swap(componentDestroyQueue_);
    for (auto& weak : components) {
      auto c = weak.lock();
      if (!c || c->IsDestroyed()) continue;
      routines_->StopAll(c.get());
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guarded("OnDisable", [&] { c->OnDisable(); });
      }
      if (c->awoken_) Guarded("OnDestroy", [&] { c->OnDestroy(); });
      c->destroyed_ = true;
      StructureChanged();
      routines_->StopAll(c.get());  // also what its last steps started
      GameObject& owner = *c->owner_;
      auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                             [&](const auto& p) { return p.get() == c.get(); });
      if (it != owner.components_.end()) {
        // Moved to the owner's removed_ list, so the component leaves the active ones without its
        // memory being released here.
        owner.removed_.push_back(std::move(*it));
        owner.components_.erase(it);
      }
      Unregister(*c);
      ForEachModule("component destroyed", [&](EngineModule& m) { m.OnComponentDestroyed(*c); });
    }
    std::vector<std::weak_ptr<GameObject>> objects;
    objects.swap(destroyQueue_);
    for (auto& weak : objects) {
      auto o = weak.lock();
      if (o && !o->IsDestroyed()) FreeObject(*o);
    }
  }
}

void Engine::FreeObject(GameObject& object) {
  StructureChanged();
  auto keep = object.shared_from_this();
  std::vector<std::shared_ptr<GameObject>> tree;
  // The tree is gathered up front as shared pointers: the steps below may change the hierarchy,
  // and the objects must outlive them.
  object.ForEachInTree([&](GameObject& o) { tree.push_back(o.shared_from_this()); });
  // The passes are separate so that OnDisable has run across the tree before the first OnDestroy,
  // and the objects are marked destroyed only after both.
  for (auto& o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      routines_->StopAll(&c);
      if (c.enableCalled_) {
        c.enableCalled_ = false;
        Guarded("OnDisable", [&] { c.OnDisable(); });
      }
    }
  }
  for (auto& o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // A component that never had Awake gets no OnDestroy either.
      if (c.awoken_ && !c.destroyed_) Guarded("OnDestroy", [&] { c.OnDestroy(); });
      c.destroyed_ = true;
      routines_->StopAll(&c);
    }
  for (auto& o : tree) {
    o->destroyed_ = true;
    ForEachModule("object destroyed", [&](EngineModule& m) { m.OnObjectDestroyed(*o); });
  }
  // Unlink; the memory goes when the last lock is released.
  if (object.parent_) {
    auto& list = object.parent_->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &object; }),
               list.end());
    object.parent_ = nullptr;
    object.RefreshActive();
  } else {
    TakeRoot(object);
  }
  // The lists hold raw pointers, so they must let go of the components before `tree` releases the
  // memory.
  for (auto& o : tree)
    for (auto& c : o->components_) Unregister(*c);
  StructureChanged();  // again: the tree is gone once `tree` lets go
}

void Engine::UnloadScene(int scene, bool freeQueued) {
  // Copied first, because FreeObject takes roots off the list while the scene is being cleared.
  std::vector<std::shared_ptr<GameObject>> doomed;
  for (auto& root : roots_)
    if (root->scene_ == scene) doomed.push_back(root);
  // Freeing one root may run steps that destroy another, hence the check before each.
  for (auto& root : doomed)
    if (!root->IsDestroyed()) FreeObject(*root);
  if (freeQueued) DestroyQueued();
  // During a frame the unloaded roots are held until Frame() ends, so their memory outlasts the
  // step that asked for the unload.
  if (inFrame_) freedInFrame_.insert(freedInFrame_.end(), doomed.begin(), doomed.end());
}

// ---- application ----

void Engine::Quit() {
  if (quitting_) return;
  // Goes through the whole registry without asking for a Start, so active components still waiting
  // for theirs are told too. The save comes afterwards and includes what they write.
  ForEachLive(registry_, [](Component& c) { c.OnApplicationQuit(); }, false);
  quitting_ = true;
  prefs_->Save();
}

void Engine::SetFocus(bool focused) {
  app_->focused = focused;
  ForEachLive(registry_, [focused](Component& c) { c.OnApplicationFocus(focused); }, false);
  // Saved after the callbacks, so what they store on losing focus is written too.
  if (!focused) prefs_->Save();
}

void Engine::SetPause(bool paused) {
  app_->paused = paused;
  ForEachLive(registry_, [paused](Component& c) { c.OnApplicationPause(paused); }, false);
  // Pausing saves in the same order; resuming writes nothing.
  if (paused) prefs_->Save();
}

}  // namespace engine
