#pragma once
// Heap allocations made by the benchmark binary so far. The count comes from the global
// operator new of this binary only (heap_count.cpp); the game itself has none of it.
#include <cstdint>

namespace bench {
std::uint64_t HeapAllocations();
}  // namespace bench
