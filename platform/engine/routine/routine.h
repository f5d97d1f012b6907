#pragma once
// Step routines as C++20 coroutines.
//
//   Routine Loading::IEWait(float time) {
//     co_await WaitForSecondsRealtime(step);
//     ...
//   }
//   StartCoroutine(IEWait(4));
//
// Never write a lambda or a std::function temporary inside a co_await expression:
// g++ 12 destroys such temporaries twice. Name it first:
//   auto loaded = [op] { return op->isDone(); };
//   co_await WaitUntil(loaded);
//
// A routine runs synchronously up to its first wait, then the engine resumes it in the
// routine phase of the first frame whose condition holds. `co_await Child()` runs a
// nested routine to its end. Routines belong to a component and end with it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

struct Routine {
  struct promise_type {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    // Frames are kept for reuse once freed, by size, so starting a routine needs no heap
    // when one of its size ran before.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Routine(Handle h) : handle(h) {}
  Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle) handle.destroy();
      handle = other.handle;
      other.handle = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle) handle.destroy();
  }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !handle || handle.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    handle.promise().continuation = parent;
    return handle;
  }
  void await_resume() const {
    if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
  }

  Handle handle;
};

// Refers to a started routine; stays safe to use after it ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  bool IsSet() const { return id_ != 0; }
  explicit operator bool() const { return id_ != 0; }
  bool IsRunning() const;

 private:
  uint64_t id_ = 0;
};

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Predicate };

struct WaitCondition {
  WaitKind kind = WaitKind::None;
  double deadline = 0;
  int64_t frame = 0;  // frame in which the wait began
  std::function<bool()> predicate;
  bool whileTrue = false;  // waits while the predicate holds rather than until it does
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Component* owner);
  bool IsRunning(uint64_t id) const;
  size_t count() const;

  // Engine phases.
  void RunPass();
  void RunEndOfFrame();
  void StopEverything();

  // Called by the awaiters while a routine suspends.
  static void Suspend(std::coroutine_handle<> at, WaitCondition condition);

 private:
  struct Entry {
    uint64_t id = 0;
    const Component* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> resumePoint;
    WaitCondition wait;
    bool running = false;
    bool finished = false;
  };
  void Step(Entry& entry);
  // Whether the entry's wait is over; a wait condition that throws ends the routine.
  bool Ready(Entry& entry, bool endOfFrame);
  void Finish(Entry& entry);
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> spare_;  // finished entries, emptied, for reuse
  uint64_t nextId_ = 1;
  static thread_local Entry* current_;
};

// The waits.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
// Name the predicate before the co_await (see the note on temporaries above).
// An awaiter hands its predicate over to the wait when awaited: await each one once.
struct WaitUntil {
  mutable std::function<bool()> predicate;
  template <class F>
  explicit WaitUntil(const F& p) : predicate(p) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
struct WaitWhile {
  mutable std::function<bool()> predicate;
  template <class F>
  explicit WaitWhile(const F& p) : predicate(p) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
