#pragma once
// Counts the heap allocations of the whole program (operator new is replaced in CountingAllocator.cpp),
// so a benchmark can say how many a frame makes.

#include <atomic>
#include <cstdint>

namespace qs::bench {

// Allocations made since the program started.
uint64_t AllocationCount();

} // namespace qs::bench
