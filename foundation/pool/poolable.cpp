#include "foundation/pool/poolable.h"

IObjectPool* GenericPoolableObject::Orgin() const { return dynamic_cast<IObjectPool*>(origin_.Get()); }

void GenericPoolableObject::ReturnToPool() {
  if (IObjectPool* pool = Orgin()) pool->ReturnToPool(Self<engine::Component>());
}

void AutoDestroy::OnEnable() { StartCoroutine(IEReturn()); }

// Disabling the component alone does not stop routines; a disabled one must not return.
void AutoDestroy::OnDisable() { StopAllCoroutines(); }

engine::Routine AutoDestroy::IEReturn() {
  co_await engine::WaitForSeconds(time);
  ReturnToPool();
}
