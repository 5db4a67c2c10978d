// Counts heap allocations made by the benchmark process (operator new is replaced in BenchMain).
#pragma once

#include <atomic>
#include <cstdint>

namespace luvora::bench {

/// Heap allocations since the process started.
std::uint64_t AllocationCount();

}  // namespace luvora::bench
