#pragma once
// Pooled kinds. `GenericPoolableObject` remembers the pool that handed it out and returns
// itself there; `ItemPool` is the base of every pooled kind in the game; `AutoDestroy`
// gives its object back a set time after each activation.
#include "foundation/pool/object_pool.h"
#include "platform/engine/routine/routine.h"

class GenericPoolableObject : public engine::Component, public IPoolable {
 public:
  IObjectPool* Orgin() const final;
  void SetOrgin(const engine::Ref<engine::Component>& pool) final { origin_ = pool; }

  void PrepareToUse() override {}
  // Back to the pool it came from; an object placed in the scene stays where it is.
  void ReturnToPool() override;

 private:
  engine::Ref<engine::Component> origin_;
};

class ItemPool : public GenericPoolableObject {
 public:
  void PrepareToUse() override {}
};

class AutoDestroy : public ItemPool {
 public:
  float time = 2.f;  // seconds of game time

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine IEReturn();
};
