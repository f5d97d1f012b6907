#pragma once
// The topic event bus, one per engine. Callbacks are equal when they call the same
// method on the same object, so a listener unsubscribes with a newly made callback. A
// callback whose object has been destroyed is never called.
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "foundation/singleton/singleton.h"
#include "platform/engine/core/object.h"

class Observer : public Singleton<Observer> {
 public:
  class CallBackObserver {
   public:
    // A method of an object: `CallBackObserver::Of(this, &UIManager::OnMoneyChange)`.
    template <class T>
    static CallBackObserver Of(T* target, void (T::*method)(std::any)) {
      CallBackObserver cb;
      cb.target_ = target;
      cb.type_ = std::type_index(typeid(T));
      static_assert(sizeof(method) <= sizeof(cb.method_), "member pointer too large");
      std::memcpy(cb.method_.data(), &method, sizeof(method));
      if constexpr (std::is_base_of_v<engine::Component, T>) cb.watched_ = target->template Self<engine::Component>();
      cb.invoke_ = [](const CallBackObserver& self, std::any data) {
        void (T::*m)(std::any);
        std::memcpy(&m, self.method_.data(), sizeof(m));
        (static_cast<T*>(const_cast<void*>(self.target_))->*m)(std::move(data));
      };
      return cb;
    }
    // A free function object; equal only to its own copies.
    CallBackObserver(std::function<void(std::any)> fn);  // NOLINT: implicit from a lambda
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, std::any> &&
                                                !std::is_same_v<std::decay_t<F>, CallBackObserver> &&
                                                !std::is_same_v<std::decay_t<F>, std::function<void(std::any)>>>>
    CallBackObserver(F&& fn)  // NOLINT: implicit from a lambda
        : CallBackObserver(std::function<void(std::any)>(std::forward<F>(fn))) {}
    CallBackObserver() = default;

    bool operator==(const CallBackObserver& other) const;
    bool alive() const { return !watched_.IsSet() || watched_.Alive(); }
    void operator()(std::any data) const {
      if (invoke_)
        invoke_(*this, std::move(data));
      else if (fn_ && *fn_)
        (*fn_)(std::move(data));
    }

   private:
    const void* target_ = nullptr;
    std::type_index type_ = std::type_index(typeid(void));
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    unsigned long long id_ = 0;  // for function objects
    // Copies are cheap (the snapshot of every Notify makes them): a method is called
    // through a plain function, and a function object is shared among its copies.
    void (*invoke_)(const CallBackObserver&, std::any) = nullptr;
    std::shared_ptr<const std::function<void(std::any)>> fn_;
    engine::Ref<engine::Component> watched_;  // a component's method: not called once it is gone
  };

  using CallbackSet = std::vector<CallBackObserver>;

  CallbackSet& CreateListObserverForTopic(const std::string& topicName);
  void AddObserver(const std::string& topicName, const CallBackObserver& callbackObserver);
  void RemoveObserver(const std::string& topicName, const CallBackObserver& callbackObserver);
  void Notify(const std::string& topicName);
  void Notify(const std::string& topicName, std::any data);
  // True once any operation has named the topic; its set stays, possibly empty.
  bool HasTopic(const std::string& topicName) const { return dictObserver.count(topicName) != 0; }

 private:
  std::map<std::string, CallbackSet> dictObserver;
  // The snapshots of the Notify calls under way, kept for their capacity; a deque, so a
  // nested Notify adding one leaves the outer ones where they are.
  std::deque<CallbackSet> snapshots_;
  size_t notifying_ = 0;
};
