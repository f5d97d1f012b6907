#include "foundation/events/observer.h"

#include <algorithm>

#include "platform/engine/core/per_engine.h"

namespace {
// Function-object callbacks are told apart by an id, counted per engine.
const engine::PerEngine<unsigned long long> nextId{1ull};
}  // namespace

Observer::CallBackObserver::CallBackObserver(std::function<void(std::any)> fn)
    : id_(nextId.get()++), fn_(std::make_shared<const std::function<void(std::any)>>(std::move(fn))) {}

bool Observer::CallBackObserver::operator==(const CallBackObserver& other) const {
  if (id_ || other.id_) return id_ == other.id_;
  return target_ == other.target_ && type_ == other.type_ && method_ == other.method_;
}

Observer::CallbackSet& Observer::CreateListObserverForTopic(const std::string& topicName) {
  return dictObserver[topicName];
}

void Observer::AddObserver(const std::string& topicName, const CallBackObserver& callbackObserver) {
  auto& set = CreateListObserverForTopic(topicName);
  if (std::find(set.begin(), set.end(), callbackObserver) == set.end()) set.push_back(callbackObserver);
}

void Observer::RemoveObserver(const std::string& topicName, const CallBackObserver& callbackObserver) {
  auto& set = CreateListObserverForTopic(topicName);
  auto it = std::find(set.begin(), set.end(), callbackObserver);
  if (it != set.end()) set.erase(it);
}

void Observer::Notify(const std::string& topicName) { Notify(topicName, std::any()); }

void Observer::Notify(const std::string& topicName, std::any data) {
  // A snapshot: callbacks may subscribe or unsubscribe without breaking the walk;
  // one removed meanwhile is not called any more.
  if (snapshots_.size() <= notifying_) snapshots_.emplace_back();
  CallbackSet& snapshot = snapshots_[notifying_];
  // A map entry stays where it is, and topics are never dropped: this names the live set
  // throughout.
  CallbackSet& live = CreateListObserverForTopic(topicName);
  snapshot.assign(live.begin(), live.end());
  ++notifying_;
  // Also when a callback throws: the slot is given back and lets go of the callbacks.
  struct Release {
    CallbackSet& snapshot;
    size_t& depth;
    ~Release() {
      snapshot.clear();
      --depth;
    }
  } release{snapshot, notifying_};
  for (const auto& cb : snapshot) {
    if (std::find(live.begin(), live.end(), cb) == live.end()) continue;
    if (!cb.alive()) continue;
    cb(data);
  }
  live.erase(std::remove_if(live.begin(), live.end(), [](const CallBackObserver& c) { return !c.alive(); }),
             live.end());
}
