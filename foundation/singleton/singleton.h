#pragma once
// Singleton bases. `ZorvSingleton<T>` is the base of the scene managers: the first one
// wins, later duplicates destroy their own object, and `Instance` finds or creates one.
// `Singleton<T>` is a plain object made on first use. The other three bases have no
// subclasses in the game; they complete the family. Every registration lives in the
// current engine (platform/engine/core/per_engine.h).
#include <memory>

#include "foundation/singleton/type_name.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/per_engine.h"
#include "platform/engine/log/debug_log.h"

template <class T>
class ZorvSingleton : public engine::Component {
 public:
  // Never none: finds an active T in the loaded scenes or makes an object carrying one.
  static engine::Ref<T> Instance() {
    engine::Ref<T>& instance = instance_.get();
    if (instance.IsSet()) return instance;  // plain reference test, on purpose
    if (auto found = engine::FindObjectOfType<T>()) {
      instance = found;
      return instance;
    }
    auto object = engine::GameObject::Create(foundation::TypeName<T>());
    auto made = object->template AddComponent<T>();
    // Its creation step registers it while it is added, also inside a scene build.
    engine::Engine::Current().ActivateNow(*made);
    instance = made;
    return instance;
  }
  static bool HasInstance() { return static_cast<bool>(instance_); }

  void Awake() override {
    engine::Ref<T>& instance = instance_.get();
    if (!instance.IsSet()) {
      instance = Self<T>();
      if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
    } else if (!(instance == Self<T>())) {
      engine::Destroy(gameObject());
    }
  }
  void OnDestroy() override {
    if (instance_.SameAs(static_cast<T*>(this))) instance_.Reset();
  }
  void OnApplicationQuit() override {
    if (instance_.SameAs(static_cast<T*>(this))) {
      engine::Destroy(gameObject());
      instance_.Reset();
    }
  }

 protected:
  bool dontDestroyOnLoad = false;

 private:
  inline static const engine::PerEngine<engine::Ref<T>> instance_;
};

// One T per engine, made on first use.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    std::unique_ptr<T>& instance = instance_.get();
    if (!instance) instance = std::make_unique<T>();
    return *instance;
  }

 private:
  inline static const engine::PerEngine<std::unique_ptr<T>> instance_;
};

// Finds an active T in the loaded scenes when asked; never creates one.
template <class T>
class SceneLookupSingleton {
 public:
  static engine::Ref<T> Instance() {
    engine::Ref<T>& instance = instance_.get();
    if (!instance) {
      instance = engine::FindObjectOfType<T>();
      if (!instance)
        engine::Debug::LogError(foundation::ShortTypeName(foundation::TypeName<T>()) + " == null");
    }
    return instance;
  }
  virtual ~SceneLookupSingleton() {
    if (engine::Engine::HasCurrent()) instance_.Reset();
  }

 private:
  inline static const engine::PerEngine<engine::Ref<T>> instance_;
};

// Keeps the first instance; a later one destroys its object. No search, no creation.
// Only the registered instance clears the registration when it goes, so a duplicate
// that destroys itself leaves the first one registered.
template <class T>
class SingletonMono : public engine::Component {
 public:
  static engine::Ref<T> instance() { return _instance; }
  void Awake() override {
    engine::Ref<T>& instance = _instance.get();
    if (!instance) {
      instance = Self<T>();
    } else if (!instance.SameAs(static_cast<T*>(this))) {
      engine::Destroy(gameObject());
    }
  }
  void OnDestroy() override {
    if (_instance.SameAs(static_cast<T*>(this))) _instance.Reset();
  }

 private:
  inline static const engine::PerEngine<engine::Ref<T>> _instance;
};

template <class T>
class SingletonMonoDontDestroy : public engine::Component {
 public:
  static engine::Ref<T> instance() { return _instance; }
  void Awake() override {
    engine::Ref<T>& instance = _instance.get();
    if (!instance) {
      instance = Self<T>();
      engine::DontDestroyOnLoad(gameObject());
    } else if (!instance.SameAs(static_cast<T*>(this))) {
      engine::Destroy(gameObject());
    }
  }

 private:
  inline static const engine::PerEngine<engine::Ref<T>> _instance;
};
