#pragma once
// Counts the heap allocations of the whole program, every thread's: a benchmark that
// lists AllocationCounter.cpp among its sources gets the counting operator new and
// reads the count before and after the work it measures.
#include <cstdint>

namespace nBench {

// The allocations through operator new (every form but the aligned ones) so far.
int64_t AllocationCount();

}  // namespace nBench
