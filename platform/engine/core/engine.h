#pragma once
// The engine: owns the scene objects, runs the frame in its fixed order and holds
// the facilities (time, routines, tweens, scenes, preferences, log, random source,
// wall clock, application). One engine is current at a time; tests make their own.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Transform;
class RoutineScheduler;
class TweenManager;
class SceneManager;
class PlayerPrefsStore;
class PrefsStorage;
class DebugLog;
class Random;
class WallClock;
class Application;
class EngineLocals;

// Facilities that hook into the frame (physics, animators, ...). Each runs in its phase.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnFrameStart() {}
  virtual void OnFixedStep() {}  // after every FixedUpdate pass: contacts
  virtual void OnTweens() {}
  virtual void OnAnimators() {}
  virtual void OnLateUpdate() {}  // after every LateUpdate: the camera
  virtual void OnEndOfFrame() {}
  virtual void OnObjectDestroyed(GameObject& /*object*/) {}
  // A component was added to an object, or destroyed on its own (DestroyComponent).
  virtual void OnComponentAdded(Component& /*component*/) {}
  virtual void OnComponentDestroyed(Component& /*component*/) {}
};

struct EngineOptions {
  std::shared_ptr<PrefsStorage> prefsStorage;  // none: an in-memory store
  uint64_t seed = 1;
  double frameSeconds = 1.0 / 60.0;  // real time per headless frame
  double fixedDeltaTime = 0.02;
  int64_t startUnixSeconds = 1798761600;  // wall clock at start (2027-01-01 00:00 UTC)
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // The frame loop.
  void Frame();
  void RunFrames(int count);
  void RunFor(double realSeconds);
  // Runs frames until the predicate holds or the real-time budget is spent; true when it held.
  bool RunUntil(const std::function<bool()>& done, double maxRealSeconds);

  // Time.
  double time() const;
  double deltaTime() const;
  double unscaledTime() const { return unscaledTime_; }
  double unscaledDeltaTime() const { return unscaledDelta_; }
  double fixedDeltaTime() const { return fixedDelta_; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  int64_t frameCount() const { return frameCount_; }
  double frameSeconds() const { return frameSeconds_; }
  void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }
  bool inFixedStep() const { return inFixedStep_; }
  bool inFrame() const { return inFrame_; }

  // Main-thread dispatcher: safe from any thread; runs at the start of the next frame.
  void Post(std::function<void()> fn);

  // Application events.
  void Quit();
  bool quitting() const { return quitting_; }
  void SetFocus(bool focused);
  void SetPause(bool paused);

  // Facilities.
  RoutineScheduler& routines() { return *routines_; }
  TweenManager& tweens() { return *tweens_; }
  SceneManager& scenes() { return *scenes_; }
  PlayerPrefsStore& prefs() { return *prefs_; }
  DebugLog& log() { return *log_; }
  Random& random() { return *random_; }
  WallClock& clock() { return *clock_; }
  Application& app() { return *app_; }
  // The game layer's per-engine state (platform/engine/core/per_engine.h).
  EngineLocals& locals() { return *locals_; }

  template <class T>
  T& Module() {
    if (T* found = FindModule<T>()) return *found;
    modules_.push_back(std::make_unique<T>());
    moduleIndex_[std::type_index(typeid(T))] = modules_.size() - 1;
    return static_cast<T&>(*modules_.back());
  }
  template <class T>
  T* FindModule() {
    // Each module type remembers where it sits in the engine that last looked it up.
    static thread_local ModuleSlot slot;
    if (slot.engine != serial_) {
      auto it = moduleIndex_.find(std::type_index(typeid(T)));
      if (it == moduleIndex_.end()) return nullptr;
      slot = {serial_, it->second};
    }
    return static_cast<T*>(modules_[slot.index].get());
  }

  // Objects.
  const std::vector<std::shared_ptr<GameObject>>& Roots() const { return roots_; }

  // The transforms with watchers below (GameObject::AddWatchers) that changed since the
  // last call, each once, in the order of their first change; destroyed ones are left
  // out. `out` is cleared first and keeps its buffer, so no call needs the heap.
  void TakeMovedTransforms(std::vector<Transform*>& out);
  // Grows whenever an object is made, re-parented, reordered or freed, or a component is
  // added or destroyed: caches of the hierarchy hold while it stays the same.
  uint64_t structureStamp() const { return structureStamp_; }
  int activeScene() const { return activeScene_; }
  static constexpr int kDontDestroyScene = -1;

  // Calls a component step, logging what it throws instead of letting it escape.
  template <class F>
  void Guarded(const char* step, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportThrown(step, e.what());
    } catch (...) {
      ReportThrown(step, nullptr);
    }
  }

  // While a build scope is open, creation and enable steps wait for the scope to close,
  // so a builder sets a copy's fields before they run (as scene data would).
  class BuildScope {
   public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
  };
  // Runs a component's held-back creation and enable steps now, even inside a build
  // scope: for objects made on demand, whose creation must not wait for the builder.
  void ActivateNow(Component& c);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend void Destroy(GameObject&);
  friend void DestroyComponent(Component&);
  friend void DontDestroyOnLoad(GameObject&);

  void StructureChanged() { ++structureStamp_; }
  void LogMove(Transform& t);
  void ForgetMove(Transform& t);
  void AddRoot(std::shared_ptr<GameObject> object);
  std::shared_ptr<GameObject> TakeRoot(GameObject& object);
  void Register(Component& c);
  void Unregister(Component& c);
  void RequestActivation(Component& c);
  void ActivateComponent(Component& c);
  void ActivateTree(GameObject& object);
  template <class Fn>
  void ForEachChildAsNow(GameObject& object, Fn&& fn);
  void DeactivateTree(GameObject& object);
  void QueueStart(Component& c);
  void QueueDestroy(GameObject& object);
  void QueueDestroy(Component& component);

  static void ReportThrown(const char* step, const char* what);
  template <class F>
  void ForEachModule(const char* step, F&& fn) {
    // By index: a hook may make a new module.
    for (size_t i = 0; i < modules_.size(); ++i) {
      EngineModule& m = *modules_[i];
      Guarded(step, [&] { fn(m); });
    }
  }
  void RunPosted();
  void RunStarts();
  void RunFixedSteps();
  // Calls fn on each active, enabled component of the list, in creation order.
  template <class F>
  void ForEachLive(std::vector<Component*>& list, F&& fn, bool requireStarted);
  void DestroyQueued();
  void FreeObject(GameObject& object);
  void CompactRegistry();
  // Destroys every object of a scene now (scene replacement), then, with freeQueued, what
  // waits for destruction. Inside a frame the freed objects' memory is kept until the
  // frame ends, so code of theirs still on its way out of a call stays valid.
  void UnloadScene(int scene, bool freeQueued = true);
  void SetActiveScene(int scene) { activeScene_ = scene; }

  struct ModuleSlot {
    uint64_t engine = 0;  // serial_ of the engine, 0 for none
    size_t index = 0;
  };
  inline static uint64_t lastSerial_ = 0;
  uint64_t serial_ = ++lastSerial_;  // unique for the process, unlike an address
  EngineOptions options_;
  double frameSeconds_;
  double fixedDelta_;
  double timeScale_ = 1.0;
  double time_ = 0, delta_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0;
  double fixedTime_ = 0, fixedAccumulator_ = 0;
  bool inFixedStep_ = false;
  bool inFrame_ = false;
  int64_t frameCount_ = 0;
  bool quitting_ = false;
  int activeScene_ = 0;
  int buildDepth_ = 0;

  std::vector<std::shared_ptr<GameObject>> roots_;
  std::vector<Component*> registry_;  // creation order; slots cleared by the component's destructor
  size_t registryHoles_ = 0;
  // The components that have FixedUpdate, Update or LateUpdate, each list in creation order.
  static constexpr int kStepLists = 3;
  std::vector<Component*> stepLists_[kStepLists];
  size_t stepHoles_[kStepLists] = {};
  std::vector<std::weak_ptr<Component>> startBatch_;
  std::vector<Transform*> movedTransforms_;
  std::vector<std::shared_ptr<GameObject>> treeStack_;  // children held by ForEachChildAsNow
  uint64_t structureStamp_ = 0;
  std::vector<Component*> pendingActivation_;
  std::vector<std::weak_ptr<Component>> startQueue_;
  std::vector<std::weak_ptr<GameObject>> destroyQueue_;
  std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
  std::vector<std::shared_ptr<GameObject>> freedInFrame_;

  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;

  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::map<std::type_index, size_t> moduleIndex_;

  std::unique_ptr<DebugLog> log_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<WallClock> clock_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<EngineLocals> locals_;
  std::unique_ptr<PlayerPrefsStore> prefs_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<SceneManager> scenes_;
};

// Time as the game reads it.
struct Time {
  static float time() { return static_cast<float>(Engine::Current().time()); }
  static float deltaTime() { return static_cast<float>(Engine::Current().deltaTime()); }
  static float unscaledTime() { return static_cast<float>(Engine::Current().unscaledTime()); }
  static float unscaledDeltaTime() { return static_cast<float>(Engine::Current().unscaledDeltaTime()); }
  static float fixedDeltaTime() { return static_cast<float>(Engine::Current().fixedDeltaTime()); }
  static float timeScale() { return static_cast<float>(Engine::Current().timeScale()); }
  static void SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
  static float realtimeSinceStartup() { return unscaledTime(); }
  static int64_t frameCount() { return Engine::Current().frameCount(); }
};

}  // namespace engine
