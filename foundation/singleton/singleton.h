#pragma once
// Singleton bases. `ZorvSingleton<T>` is the base of the scene managers: the first one
// wins, later duplicates destroy their own object, and `Instance` finds or creates one.
// `Singleton<T>` is a plain object made on first use. The other three bases have no
// subclasses in the game; they complete the family.
#include <memory>

#include "foundation/singleton/type_name.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"

template <class T>
class ZorvSingleton : public engine::Component {
 public:
  // Never none: finds an active T in the loaded scenes or makes an object carrying one.
  static engine::Ref<T> Instance() {
    if (instance_.IsSet()) return instance_;  // plain reference test, on purpose
    if (auto found = engine::FindObjectOfType<T>()) {
      instance_ = found;
      return instance_;
    }
    auto object = engine::GameObject::Create(foundation::TypeName<T>());
    auto made = object->template AddComponent<T>();
    // Its creation step registers it while it is added, also inside a scene build.
    engine::Engine::Current().ActivateNow(*made);
    instance_ = made;
    return instance_;
  }
  static bool HasInstance() { return static_cast<bool>(instance_); }

  void Awake() override {
    if (!instance_.IsSet()) {
      instance_ = Self<T>();
      if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
    } else if (!(instance_ == Self<T>())) {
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
  inline static engine::Ref<T> instance_;
};

template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (!instance_) instance_ = std::make_unique<T>();
    return *instance_;
  }

 private:
  inline static std::unique_ptr<T> instance_;
};

// Finds an active T in the loaded scenes when asked; never creates one.
template <class T>
class SceneLookupSingleton {
 public:
  static engine::Ref<T> Instance() {
    if (!instance_) {
      instance_ = engine::FindObjectOfType<T>();
      if (!instance_)
        engine::Debug::LogError(foundation::ShortTypeName(foundation::TypeName<T>()) + " == null");
    }
    return instance_;
  }
  virtual ~SceneLookupSingleton() { instance_.Reset(); }

 private:
  inline static engine::Ref<T> instance_;
};

// Keeps the first instance; a later one destroys its object. No search, no creation.
template <class T>
class SingletonMono : public engine::Component {
 public:
  static engine::Ref<T> instance() { return _instance; }
  void Awake() override {
    if (!_instance) {
      _instance = Self<T>();
    } else if (!_instance.SameAs(static_cast<T*>(this))) {
      engine::Destroy(gameObject());
    }
  }
  void OnDestroy() override { _instance.Reset(); }

 private:
  inline static engine::Ref<T> _instance;
};

template <class T>
class SingletonMonoDontDestroy : public engine::Component {
 public:
  static engine::Ref<T> instance() { return _instance; }
  void Awake() override {
    if (!_instance) {
      _instance = Self<T>();
      engine::DontDestroyOnLoad(gameObject());
    } else if (!_instance.SameAs(static_cast<T*>(this))) {
      engine::Destroy(gameObject());
    }
  }

 private:
  inline static engine::Ref<T> _instance;
};
