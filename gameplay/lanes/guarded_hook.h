#pragma once
// Hooks that lanes leave on racers, vehicles and spline movers outlive nothing: once
// their owner is destroyed they do nothing when they fire.
#include <functional>
#include <utility>

#include "platform/engine/core/object.h"

template <class T, class... Args>
std::function<void(Args...)> OwnedHook(const engine::Ref<T>& owner, std::function<void(Args...)> fn) {
  return [owner, fn = std::move(fn)](Args... args) {
    if (owner && fn) fn(args...);
  };
}

template <class T>
std::function<void()> OwnedHook(const engine::Ref<T>& owner, std::function<void()> fn) {
  return [owner, fn = std::move(fn)]() {
    if (owner && fn) fn();
  };
}
