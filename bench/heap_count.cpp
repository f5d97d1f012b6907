// A counting global operator new for the benchmark binary: each form counts one
// allocation and takes its memory from malloc, as the default one would.
#include "bench/heap_count.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// The replaced operators funnel into Allocate or AllocateAligned, which raise this process-wide
// counter, let Trace print a call stack if tracing is on, then get the memory. Nothing resets the
// counter, so a caller reads it before and after a stretch of work and subtracts. TraceAllocations
// turns the printing on and off around such a stretch.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<bool> g_tracing{false};
// Set while this thread is inside Trace, so an allocation made by the backtrace calls is counted
// but does not start another trace.
thread_local bool t_inTrace = false;

// With FROSTROLL_ALLOC_TRACE set, each allocation while tracing is on writes its call
// stack to standard error (names unmangled by c++filt).
void Trace(std::size_t size) {
  if (!g_tracing.load(std::memory_order_relaxed) || t_inTrace) return;
  t_inTrace = true;
  void* frames[24];
  const int n = backtrace(frames, 24);
  // The heading is formatted on the stack and written straight to the descriptor, so the report
  // stays off the heap.
  char head[64];
  const int len = std::snprintf(head, sizeof head, "-- allocation of %zu bytes\n", size);
  if (len > 0) (void)!write(STDERR_FILENO, head, static_cast<std::size_t>(len));
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  t_inTrace = false;
}

void* Allocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  Trace(size);
  // malloc(0) may return null, which would look like a failure here, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  Trace(size);
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc is given a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 =
  // 128. A size of zero rounds to zero and takes one whole alignment unit instead.
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace bench {
std::uint64_t HeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }

bool AllocationTraceWanted() {
  static const bool wanted = std::getenv("FROSTROLL_ALLOC_TRACE") != nullptr;
  return wanted;
}

void TraceAllocations(bool on) {
  const bool tracing = on && AllocationTraceWanted();
  if (tracing) {
    void* warm[1];
    (void)backtrace(warm, 1);  // loads the unwinder before the first traced allocation
  }
  g_tracing.store(tracing, std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Allocate reports failure by throwing, and an exception leaving a noexcept function would end
  // the program, so it becomes null here.
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }

// free takes back memory from both malloc and aligned_alloc, so the delete forms can ignore size
// and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
