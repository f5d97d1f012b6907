#pragma once
// A second pool keyed by a component type's short name, one per engine. Nothing in the
// game calls it.
#include <map>
#include <string>
#include <vector>

#include "foundation/pool/object_pool.h"
#include "foundation/singleton/singleton.h"
#include "platform/engine/core/per_engine.h"

class PoolingObject : public ZorvSingleton<PoolingObject> {
 public:
  using Parked = std::map<std::string, std::vector<engine::Ref<engine::Component>>>;
  inline static const engine::PerEngine<Parked> dic_PoolingObject;

  // The first parked T, activated; none when nothing of that kind is parked (the first
  // request for a kind opens its list).
  template <class T>
  static engine::Ref<T> createPooling(const engine::Ref<T>& _Object);
  // Parks the object when its kind has a list; otherwise destroys it.
  template <class T>
  static void DestroyPooling(const engine::Ref<T>& _Object);

 private:
  template <class T>
  static std::string Key() {
    return foundation::ShortTypeName(foundation::TypeName<T>());
  }
};

template <class T>
engine::Ref<T> PoolingObject::createPooling(const engine::Ref<T>& /*_Object*/) {
  Parked& parked = dic_PoolingObject.get();
  auto it = parked.find(Key<T>());
  if (it == parked.end()) {
    parked.emplace(Key<T>(), std::vector<engine::Ref<engine::Component>>{});
    return {};
  }
  auto& list = it->second;
  while (!list.empty()) {
    engine::Ref<engine::Component> first = list.front();
    list.erase(list.begin());
    engine::Component* c = first.Get();
    if (!c) continue;  // destroyed while parked
    c->gameObject().SetActive(true);
    return first.template As<T>();
  }
  return {};
}

template <class T>
void PoolingObject::DestroyPooling(const engine::Ref<T>& _Object) {
  T* object = _Object.Get();
  if (!object) return;
  Parked& parked = dic_PoolingObject.get();
  auto it = parked.find(Key<T>());
  if (it == parked.end()) {
    engine::Destroy(object->gameObject());
    return;
  }
  auto& list = it->second;
  for (const auto& entry : list)
    if (entry.SameAs(object) && entry) return;  // already parked
  pooling::StopPendingWork(object->gameObject());
  object->gameObject().SetActive(false);
  list.push_back(engine::Ref<engine::Component>(_Object));
}
