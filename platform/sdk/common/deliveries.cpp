/*
 * Queues callbacks by real-time due time and, when pumped, takes out those that are due and runs
 * them in order.
 */
#include "platform/sdk/common/deliveries.h"

#include <algorithm>
#include <utility>

#include "platform/engine/core/engine.h"

namespace sdk {

void Deliveries::After(double realSeconds, std::function<void()> fire) {
  auto& engine = engine::Engine::Current();
  // A negative delay counts as zero.
  pending_.push_back(
      {engine.unscaledTime() + std::max(0.0, realSeconds), engine.frameCount(), nextOrder_++, std::move(fire)});
}

void Deliveries::Pump() {
  auto& engine = engine::Engine::Current();
  // The small slack keeps rounding from holding back a delivery due exactly now.
  const double now = engine.unscaledTime() + 1e-9;
  const int64_t frame = engine.frameCount();
  // Due entries leave pending_ before any runs, so a callback may call After or Clear without
  // disturbing this loop.
  std::vector<Delivery> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now && it->frame < frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(),
            [](const Delivery& a, const Delivery& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (auto& d : due) engine.Guarded(label_, d.fire);
}

}  // namespace sdk
