#pragma once
// What an SDK stand-in owes the game: each delivery is raised at the start of a frame
// (the SDK's frame hook), on the main thread, once its real-time delay has passed, and
// never in the frame that asked for it, so answers come while the game is paused too.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sdk {

class Deliveries {
 public:
  // `label` names the SDK in the log line of a delivery that throws.
  explicit Deliveries(const char* label) : label_(label) {}

  void After(double realSeconds, std::function<void()> fire);
  // Raises what is due, in order of due time, then of asking.
  void Pump();
  void Clear() { pending_.clear(); }
  size_t size() const { return pending_.size(); }

 private:
  struct Delivery {
    double due = 0;     // real seconds
    int64_t frame = 0;  // raised only on a later frame than this
    uint64_t order = 0;
    std::function<void()> fire;
  };
  const char* label_;
  std::vector<Delivery> pending_;
  uint64_t nextOrder_ = 0;
};

}  // namespace sdk
