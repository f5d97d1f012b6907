#pragma once
// Ordered listener lists for UI events (clicks, value changes, edits).
//
// Listeners run in the order they were added. A listener that throws is logged and the
// ones after it still run. Listeners added or removed while the event runs take effect
// from its next call.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  ListenerId AddListener(Listener fn) {
    if (!fn) return 0;
    entries_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { entries_.clear(); }
  size_t listenerCount() const { return entries_.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = entries_;
    for (const auto& entry : snapshot) {
      if (Engine::HasCurrent())
        Engine::Current().Guarded("UI event", [&] { entry.fn(args...); });
      else
        entry.fn(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  std::vector<Entry> entries_;
  ListenerId lastId_ = 0;
};

}  // namespace engine
