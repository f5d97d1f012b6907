/*
 * Runs coroutines step by step over the engine's frames. Start takes over the coroutine frame and
 * runs it to its first wait, where an awaiter calls Suspend to record on the current entry what to
 * resume and when. RunPass and RunEndOfFrame later ask Ready about the entries and step those
 * whose wait is over. Ending a routine marks its entry finished and destroys its frame; Compact
 * then recycles the entry once no routine is being stepped. Coroutine frames come from a pool
 * sorted by size.
 */
#include "platform/engine/routine/routine.h"

#include <algorithm>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"

namespace engine {

// The entry being stepped on this thread, through which the static Suspend finds the routine that
// is waiting.
thread_local RoutineScheduler::Entry* RoutineScheduler::current_ = nullptr;

namespace {
// Waits that end on a clock allow for the rounding of the summed frame steps.
constexpr double kTimeSlack = 1e-9;

// The error must not be null, as rethrowing an empty exception_ptr is undefined.
std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

// ---- frames ----

namespace {
constexpr std::size_t kFrameGrain = 64;       // frame sizes are rounded up to this
constexpr std::size_t kKeptFrameSize = 4096;  // bigger frames are not kept
constexpr std::size_t kKeptPerSize = 256;
constexpr std::size_t kRoomForRoutines = 128;

struct FramePool {
  // Each list has room for all it keeps, so giving a frame back never allocates.
  FramePool() {
    for (auto& list : free) list.reserve(kKeptPerSize);
  }
  std::vector<void*> free[kKeptFrameSize / kFrameGrain];
};
// Never destroyed: a frame may be freed while statics go at exit.
FramePool& Frames() {
  static FramePool* pool = new FramePool;
  return *pool;
}
// Rounds up: 64 bytes give class 1, 65 bytes class 2. Class c uses list c - 1.
std::size_t SizeClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = SizeClass(size);
  if (c == 0 || c > kKeptFrameSize / kFrameGrain) return ::operator new(size);
  auto& list = Frames().free[c - 1];
  // Allocated at the full rounded size, because the block may later serve a larger frame of the
  // same class.
  if (list.empty()) return ::operator new(c * kFrameGrain);
  void* p = list.back();
  list.pop_back();
  return p;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  // The size must match the one given at allocation, since it alone picks the list the frame goes
  // back to.
  const std::size_t c = SizeClass(size);
  if (c == 0 || c > kKeptFrameSize / kFrameGrain) {
    ::operator delete(frame);
    return;
  }
  auto& list = Frames().free[c - 1];
  if (list.size() >= kKeptPerSize) {
    ::operator delete(frame);
    return;
  }
  try {
    list.push_back(frame);
  } catch (...) {
    ::operator delete(frame);
  }
}

bool RoutineHandle::IsRunning() const {
  // Id 0 means no routine; the scheduler's ids start at 1.
  return id_ != 0 && Engine::HasCurrent() && Engine::Current().routines().IsRunning(id_);
}

RoutineScheduler::RoutineScheduler() {
  // Room for the routines a race runs at once.
  entries_.reserve(kRoomForRoutines);
  spare_.reserve(kRoomForRoutines);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  // A moved-from Routine has no frame, so there is nothing to run and the returned handle is
  // unset.
  if (!routine.handle) return {};
  std::unique_ptr<Entry> entry;
  if (spare_.empty()) {
    entry = std::make_unique<Entry>();
  } else {
    entry = std::move(spare_.back());
    spare_.pop_back();
  }
  entry->id = nextId_++;
  entry->owner = owner;
  entry->root = routine.handle;
  entry->resumePoint = routine.handle;
  routine.handle = nullptr;  // the scheduler owns the frame now
  // The entry sits behind a pointer, so this reference holds even when the step starts more
  // routines and entries_ grows.
  Entry& ref = *entry;
  entries_.push_back(std::move(entry));
  const uint64_t id = ref.id;
  Step(ref);
  return RoutineHandle(id);
}

void RoutineScheduler::Step(Entry& entry) {
  // Steps nest when a routine starts another one, so the outer entry has to be put back
  // afterwards.
  Entry* previous = current_;
  current_ = &entry;
  entry.running = true;
  // Cleared so that a suspension which sets no wait shows up as None below.
  entry.wait = {};
  entry.resumePoint.resume();
  entry.running = false;
  current_ = previous;
  if (entry.root.done()) {
    if (entry.root.promise().error)
      Debug::LogError("Routine ended with an error: " + Describe(entry.root.promise().error));
    Finish(entry);
  } else if (entry.finished) {
    Finish(entry);  // stopped while it ran
  } else if (entry.wait.kind == WaitKind::None) {
    // Suspended on something that is not a wait of ours: resume next frame.
    entry.wait.kind = WaitKind::NextFrame;
    entry.wait.frame = Engine::Current().frameCount();
  }
}

void RoutineScheduler::Finish(Entry& entry) {
  entry.finished = true;
  if (entry.running) return;  // destroyed once it suspends
  if (entry.root) {
    // A child Routine held in this frame is destroyed with it, which frees the child's frame in
    // turn.
    entry.root.destroy();
    entry.root = nullptr;
  }
}

void RoutineScheduler::Suspend(std::coroutine_handle<> at, WaitCondition condition) {
  if (!current_) return;
  // In a nested routine this is the child's handle, so the next step goes straight to the child,
  // while root stays the handle that is tested for the end and destroyed.
  current_->resumePoint = at;
  current_->wait = std::move(condition);
}

bool RoutineScheduler::Ready(Entry& e, bool endOfFrame) {
  auto& engine = Engine::Current();
  // A wait begun in frame 10 can end at the end of frame 10, while the other kinds need frame 11
  // at least, even for zero seconds.
  if (e.wait.kind == WaitKind::EndOfFrame) return endOfFrame && engine.frameCount() >= e.wait.frame;
  if (endOfFrame) return false;
  if (engine.frameCount() <= e.wait.frame) return false;
  switch (e.wait.kind) {
    case WaitKind::NextFrame:
    case WaitKind::None:
      return true;
    case WaitKind::ScaledSeconds:
      // Ten steps of 0.1 sum to just under 1.0; the slack lets a one-second wait end there and not
      // a frame later.
      return engine.time() + kTimeSlack >= e.wait.deadline;
    case WaitKind::RealSeconds:
      return engine.unscaledTime() + kTimeSlack >= e.wait.deadline;
    case WaitKind::Predicate:
      try {
        // WaitUntil is over when the predicate gives true, WaitWhile when it gives false. An empty
        // predicate is never ready.
        return e.wait.predicate && e.wait.predicate() != e.wait.whileTrue;
      } catch (...) {
        Debug::LogError("Routine ended with an error in its wait: " + Describe(std::current_exception()));
        Finish(e);
        return false;
      }
    case WaitKind::EndOfFrame:
      return false;
  }
  return false;
}

void RoutineScheduler::RunPass() {
  // The count is taken first, so routines started during the pass are left for a later one; Start
  // has already run them to their first wait.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.running) continue;
    if (Ready(e, false)) Step(e);
  }
  Compact();
}

// The same walk as RunPass, but Ready lets through only the end-of-frame waits.
void RoutineScheduler::RunEndOfFrame() {
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.running) continue;
    if (Ready(e, true)) Step(e);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (current_) return;  // never reshuffle under a running routine
  // Finished entries go back to the spares, emptied, in place of being freed.
  size_t kept = 0;
  // Live entries slide down in order, so routines keep being stepped in the order they started.
  // With the middle one of three finished, the third moves to slot 1 and two remain.
  for (size_t i = 0; i < entries_.size(); ++i) {
    auto& e = entries_[i];
    if (!e->finished || e->running) {
      if (kept != i) entries_[kept] = std::move(e);
      ++kept;
      continue;
    }
    *e = Entry{};
    spare_.push_back(std::move(e));
  }
  entries_.resize(kept);
}

// Leaves the entry in the list for a later Compact, so positions hold when this is called during a
// pass or by the routine itself.
void RoutineScheduler::Stop(const RoutineHandle& handle) {
  for (auto& e : entries_)
    if (e->id == handle.id() && !e->finished) Finish(*e);
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e->owner == owner && !e->finished) Finish(*e);
}

void RoutineScheduler::StopEverything() {
  for (auto& e : entries_)
    if (!e->finished) Finish(*e);
  Compact();
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
  for (const auto& e : entries_)
    if (e->id == id) return !e->finished;
  // An id no longer listed belongs to a routine that ended and whose entry was recycled.
  return false;
}

size_t RoutineScheduler::count() const {
  size_t n = 0;
  // Finished entries can still be listed until the next Compact, so the list's size would count
  // too many.
  for (const auto& e : entries_) n += !e->finished;
  return n;
}

// Awaiters.
namespace {
WaitCondition Begin(WaitKind kind) {
  WaitCondition c;
  c.kind = kind;
  c.frame = Engine::Current().frameCount();
  return c;
}
}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  RoutineScheduler::Suspend(h, Begin(WaitKind::NextFrame));
}
void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
  auto c = Begin(WaitKind::ScaledSeconds);
  // Fixed as a point on the scaled clock when the wait begins, so Ready only has to compare.
  c.deadline = Engine::Current().time() + seconds;
  RoutineScheduler::Suspend(h, std::move(c));
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
  auto c = Begin(WaitKind::RealSeconds);
  c.deadline = Engine::Current().unscaledTime() + seconds;
  RoutineScheduler::Suspend(h, std::move(c));
}
void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) const {
  auto c = Begin(WaitKind::EndOfFrame);
  RoutineScheduler::Suspend(h, std::move(c));
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
  auto c = Begin(WaitKind::Predicate);
  c.predicate = std::move(predicate);
  RoutineScheduler::Suspend(h, std::move(c));
}
void WaitWhile::await_suspend(std::coroutine_handle<> h) const {
  auto c = Begin(WaitKind::Predicate);
  c.predicate = std::move(predicate);
  c.whileTrue = true;
  RoutineScheduler::Suspend(h, std::move(c));
}

}  // namespace engine
