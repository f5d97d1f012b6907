#pragma once
// Heap allocations made by the benchmark binary so far. The count comes from the global
// operator new of this binary only (heap_count.cpp); the game itself has none of it.
#include <cstdint>

namespace bench {
std::uint64_t HeapAllocations();
// With FROSTROLL_ALLOC_TRACE set in the environment, the allocations made while this is on
// write their call stacks to standard error.
void TraceAllocations(bool on);
}  // namespace bench
