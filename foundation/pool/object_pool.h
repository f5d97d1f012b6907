#pragma once
// Stack pools of scene objects. A pool owns one template and the instances parked under
// its own object; a pooled object remembers its pool and gives itself back. Parked
// instances are reused last in, first out, and at most `maxItemInPool` are kept.
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "foundation/singleton/type_name.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"

// A template that can be told apart from another one (builders themselves cannot be compared).
using PoolPrefab = std::shared_ptr<const engine::Prefab>;
inline PoolPrefab MakePoolPrefab(engine::Prefab builder) {
  return std::make_shared<const engine::Prefab>(std::move(builder));
}

class IObjectPool {
 public:
  virtual ~IObjectPool() = default;
  // Parks the object when the pool holds its kind; otherwise destroys it.
  virtual void ReturnToPool(const engine::Ref<engine::Component>& instance) = 0;
};

template <class T>
class IObjectPoolOf : public IObjectPool {
 public:
  using IObjectPool::ReturnToPool;
  virtual engine::Ref<T> GetPrefabInstance() = 0;
  virtual void ReturnToPool(const engine::Ref<T>& instance) = 0;
};

template <class T>
class GenericObjectPool;

class IPoolable {
 public:
  virtual ~IPoolable() = default;
  // The pool this object came from while that pool lives; none for an object placed in the scene.
  virtual IObjectPool* Orgin() const = 0;
  virtual void SetOrgin(const engine::Ref<engine::Component>& pool) = 0;
  // Called by the pool each time it hands the object out.
  virtual void PrepareToUse() = 0;
  // Gives the object back to the pool it came from.
  virtual void ReturnToPool() = 0;

  // True from a return until the object is handed out again.
  bool parked() const { return parked_; }

 private:
  template <class T>
  friend class GenericObjectPool;
  bool parked_ = false;
};

namespace pooling {
// Stops what could still act on a returned object: tweens on its transforms and components
// (killed without completing) and the step routines of its components, over its whole tree.
void StopPendingWork(engine::GameObject& object);
}  // namespace pooling

template <class T>
class GenericObjectPool : public engine::Component, public IObjectPoolOf<T> {
  static_assert(std::derived_from<T, engine::Component> && std::derived_from<T, IPoolable>,
                "pooled kinds are components that implement IPoolable");

 public:
  PoolPrefab prefab;
  int maxItemInPool = 1000;

  // An active instance: the most recently parked one, or a new copy of the template.
  // None when the pool is empty and has no template.
  engine::Ref<T> GetPrefabInstance() final {
    engine::Ref<T> instance;
    if (reusableInstances_.empty()) {
      instance = MakeCopy();
    } else {
      engine::Ref<T> top = reusableInstances_.back();
      reusableInstances_.pop_back();
      if (T* parked = top.Get()) {
        static_cast<IPoolable&>(*parked).parked_ = false;
        parked->transform().SetParent(nullptr);
        parked->transform().SetLocalPosition(glm::vec3(0.f));
        parked->gameObject().SetActive(true);
        instance = top;
      } else {
        instance = MakeCopy();  // destroyed while parked: a fresh copy takes its place
      }
    }
    if (T* made = instance.Get()) {
      made->SetOrgin(Self<engine::Component>());
      made->PrepareToUse();
    }
    return instance;
  }

  // Parks the instance. A second return of a parked instance does nothing.
  void ReturnToPool(const engine::Ref<T>& instance) final {
    T* p = instance.Get();
    if (!p) return;  // none or already destroyed: nothing to park
    IPoolable& poolable = *p;
    if (poolable.parked_) return;
    if (transform().IsChildOf(p->transform())) {
      engine::Debug::LogError("A pool cannot park '" + p->name() + "', which holds the pool itself");
      return;
    }
    poolable.parked_ = true;  // first, so a return from its own disable step does nothing
    pooling::StopPendingWork(p->gameObject());
    p->gameObject().SetActive(false);
    p->transform().SetParent(&transform());
    p->transform().SetLocalPosition(glm::vec3(0.f));
    reusableInstances_.push_back(instance);
    const size_t cap = maxItemInPool < 0 ? 0 : static_cast<size_t>(maxItemInPool);
    while (reusableInstances_.size() > cap) {
      engine::Ref<T> surplus = reusableInstances_.back();
      reusableInstances_.pop_back();
      if (T* s = surplus.Get()) engine::Destroy(s->gameObject());
    }
  }

  // Any object: parked when it is a T, destroyed otherwise.
  void ReturnToPool(const engine::Ref<engine::Component>& instance) final {
    if (auto typed = instance.template As<T>()) {
      ReturnToPool(typed);
      return;
    }
    if (engine::Component* c = instance.Get()) engine::Destroy(c->gameObject());
  }

  // Handles of the pooled kinds themselves (a Coin for a pool of ItemPool).
  template <class U>
    requires(std::derived_from<U, engine::Component> && !std::same_as<U, T> &&
             !std::same_as<U, engine::Component>)
  void ReturnToPool(const engine::Ref<U>& instance) {
    if constexpr (std::derived_from<U, T>)
      ReturnToPool(engine::Ref<T>(instance));
    else
      ReturnToPool(engine::Ref<engine::Component>(instance));
  }

  // Makes `value` the template when it is set and differs from the current one, which
  // empties the pool. Gives the template in force.
  PoolPrefab PrefabPool(const PoolPrefab& value) {
    if (value && value != prefab) {
      prefab = value;
      ClearLstPool();
    }
    return prefab;
  }

  // Destroys every parked instance that still exists and empties the stack.
  void ClearLstPool() {
    auto parked = std::move(reusableInstances_);
    reusableInstances_.clear();
    while (!parked.empty()) {
      if (T* p = parked.back().Get()) engine::Destroy(p->gameObject());
      parked.pop_back();
    }
  }

  // The parked instances, the most recently parked last.
  const std::vector<engine::Ref<T>>& reusableInstances() const { return reusableInstances_; }

 private:
  engine::Ref<T> MakeCopy() {
    if (!prefab || !*prefab) return {};
    engine::Ref<engine::GameObject> made = engine::Instantiate(*prefab);
    if (!made) return {};
    auto instance = made->template GetComponent<T>();
    if (!instance) {
      engine::Debug::LogError("The template of pool '" + name() + "' has no " +
                              foundation::ShortTypeName(foundation::TypeName<T>()));
      engine::Destroy(made);
    }
    return instance;
  }

  std::vector<engine::Ref<T>> reusableInstances_;
};
