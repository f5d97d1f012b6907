#pragma once
// State of the game layer that lives in the current engine under a process-wide name.
//
// A `PerEngine<T>` is a handle, not a value: every read and write goes to the current
// engine's slot for it, made on first use from the handle's initial value and freed with
// the engine. So the game keeps writing `ZorvSoundManager::is_fx_muted = true;` while two
// engines in turn share nothing. Declare the handle const; it never changes:
//
//   inline static const engine::PerEngine<bool> is_fx_muted{false};
//   inline static const engine::PerEngine<engine::Ref<ManagerAds>> ins;   // T{}
//   const engine::PerEngine<RacerLink> storage{&MakeRacerLink};          // made by a call
//
// A value of class type is reached with `->` or `get()`; a `Ref` also keeps its own calls
// (`ins.SameAs(this)`, `ins.Reset()`). Reading one needs a current engine. A slot's value
// must not reach other per-engine state from its destructor.
#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"

namespace engine {

// One engine's slots, indexed by the handle's key; freed in reverse order of making.
class EngineLocals {
 public:
  EngineLocals() = default;
  EngineLocals(const EngineLocals&) = delete;
  EngineLocals& operator=(const EngineLocals&) = delete;
  ~EngineLocals() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) slots_[*it].reset();
  }

  // A key for a new handle, the same in every engine (keys start at 1).
  static size_t NewKey() {
    static std::atomic<size_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }

  template <class T, class Make>
  T& Slot(size_t key, const Make& make) {
    if (key < slots_.size() && slots_[key]) return static_cast<Holder<T>&>(*slots_[key]).value;
    auto holder = std::make_unique<Holder<T>>(make);  // may make other slots first
    T& value = holder->value;
    if (slots_.size() <= key) slots_.resize(key + 1);
    slots_[key] = std::move(holder);
    made_.push_back(key);
    return value;
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <class T>
  struct Holder : HolderBase {
    template <class Make>
    explicit Holder(const Make& make) : value(make()) {}
    T value;
  };
  std::vector<std::unique_ptr<HolderBase>> slots_;
  std::vector<size_t> made_;
};

template <class T>
class PerEngine {
  static constexpr bool kPlain = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;
  struct None {};

 public:
  using Maker = T (*)();
  constexpr PerEngine() = default;
  constexpr PerEngine(T initial)  // NOLINT: `PerEngine<bool> flag{false}`
    requires kPlain
      : initial_(initial) {}
  constexpr explicit PerEngine(Maker make) : make_(make) {}
  PerEngine(const PerEngine&) = delete;  // a copy would name another slot
  PerEngine& operator=(const PerEngine&) = delete;

  T& get() const {
    return Engine::Current().locals().Slot<T>(Key(), [this]() -> T {
      if (make_) return make_();
      if constexpr (kPlain) return initial_;
      else return T{};
    });
  }
  operator T&() const { return get(); }  // NOLINT: reads as the value
  template <class U>
    requires std::is_assignable_v<T&, U&&>
  const PerEngine& operator=(U&& value) const {
    get() = std::forward<U>(value);
    return *this;
  }
  // A Ref hands `->` on to its target; other class values are reached through their address.
  decltype(auto) operator->() const {
    if constexpr (requires(T& t) { t.operator->(); }) return get();
    else return &get();
  }
  explicit operator bool() const
    requires(std::is_class_v<T> && std::is_constructible_v<bool, const T&>)
  {
    return static_cast<bool>(get());
  }
  template <class K>
  decltype(auto) operator[](K&& key) const {
    return get()[std::forward<K>(key)];
  }

  // The calls of a Ref.
  bool IsSet() const
    requires requires(const T& t) { t.IsSet(); }
  {
    return get().IsSet();
  }
  template <class P>
  bool SameAs(const P* p) const {
    return get().SameAs(p);
  }
  void Reset() const
    requires requires(T& t) { t.Reset(); }
  {
    get().Reset();
  }

 private:
  size_t Key() const {
    size_t key = key_.load(std::memory_order_relaxed);
    if (key != 0) return key;
    size_t none = 0;
    key = EngineLocals::NewKey();
    return key_.compare_exchange_strong(none, key) ? key : none;
  }

  [[no_unique_address]] std::conditional_t<kPlain, T, None> initial_{};
  Maker make_ = nullptr;
  mutable std::atomic<size_t> key_{0};  // this handle's slot in every engine, given on first use
};

}  // namespace engine
