#pragma once
// A callable taking nothing and giving nothing, kept inside the object when it is small
// enough (no heap), else wrapped in a std::function. For callbacks that are set often,
// such as the completions of tweens made every frame.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <std::size_t Bytes>
class InlineFunction {
  template <class F>
  static constexpr bool kCallable =
      !std::is_same_v<std::decay_t<F>, InlineFunction> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>;

 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // NOLINT: as std::function
  template <class F, class = std::enable_if_t<kCallable<F>>>
  InlineFunction(F&& fn) {  // NOLINT: as std::function
    Set(std::forward<F>(fn));
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  InlineFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  template <class F, class = std::enable_if_t<kCallable<F>>>
  InlineFunction& operator=(F&& fn) {
    Reset();
    Set(std::forward<F>(fn));
    return *this;
  }

  explicit operator bool() const { return call_ != nullptr; }
  void operator()() { call_(bytes_); }
  void Reset() {
    if (destroy_) destroy_(bytes_);
    call_ = nullptr;
    destroy_ = nullptr;
  }

 private:
  template <class F>
  void Set(F&& fn) {
    using D = std::decay_t<F>;
    if constexpr (std::is_same_v<D, std::function<void()>> || std::is_pointer_v<D>) {
      if (!fn) return;  // an empty function stays empty
    }
    if constexpr (sizeof(D) <= Bytes && alignof(D) <= alignof(std::max_align_t)) {
      Place<D>(std::forward<F>(fn));
    } else {
      Place<std::function<void()>>(std::forward<F>(fn));
    }
  }
  template <class D, class F>
  void Place(F&& fn) {
    static_assert(sizeof(D) <= Bytes, "no room");
    new (bytes_) D(std::forward<F>(fn));
    call_ = [](void* p) { (*static_cast<D*>(p))(); };
    destroy_ = [](void* p) { static_cast<D*>(p)->~D(); };
  }

  alignas(std::max_align_t) unsigned char bytes_[Bytes];
  void (*call_)(void*) = nullptr;
  void (*destroy_)(void*) = nullptr;
};

}  // namespace engine
