#pragma once
// Callbacks bound to an owner: the wrapped callback does nothing once the owner (a
// component, an object, or a handle to one) has been destroyed. Hand these to anything
// that stores a callback past the current scene, such as the ads manager:
//
//   ManagerAds::ins->OnInterstitialClosed = Guarded(*this, [this] { ShowTeabreak(); });
//   ManagerAds::ins->ShowRewarded(Guarded(*this, [this](bool done) { if (done) Claim(); }));
#include <utility>

#include "platform/engine/core/object.h"

template <class T, class Fn>
auto Guarded(engine::Ref<T> owner, Fn fn) {
  return [owner = std::move(owner), fn = std::move(fn)](auto&&... args) {
    if (owner) fn(std::forward<decltype(args)>(args)...);
  };
}

template <class Fn>
auto Guarded(const engine::Component& owner, Fn fn) {
  return Guarded(owner.Self<engine::Component>(), std::move(fn));
}

template <class Fn>
auto Guarded(const engine::GameObject& owner, Fn fn) {
  return Guarded(owner.Self(), std::move(fn));
}
