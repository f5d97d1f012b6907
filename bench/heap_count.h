#pragma once
// Heap allocations made by the benchmark binary so far. The count comes from the global
// operator new of this binary only (heap_count.cpp); the game itself has none of it.
#include <cstdint>

namespace bench {
std::uint64_t HeapAllocations();
// Whether FROSTROLL_ALLOC_TRACE is set in the environment.
bool AllocationTraceWanted();
// When it is, the allocations made while this is on write their call stacks to standard error.
void TraceAllocations(bool on);
}  // namespace bench
