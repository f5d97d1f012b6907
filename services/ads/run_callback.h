#pragma once
// Runs a callback handed to the ads manager; what it throws is logged and the manager
// goes on.
#include <functional>

#include "platform/engine/core/engine.h"

inline void RunAdsCallback(const std::function<void()>& fn) {
  if (fn) engine::Engine::Current().Guarded("ads callback", fn);
}
