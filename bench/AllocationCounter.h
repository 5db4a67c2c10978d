// Counts heap allocations made by the benchmark process (operator new is replaced in BenchMain).
#pragma once

#include <atomic>
#include <cstdint>

namespace luvora::bench {

/// Heap allocations since the process started.
std::uint64_t AllocationCount();

/// While on, and when LUVORA_BENCH_ALLOC_TRACE is set in the environment, every allocation
/// prints its call stack to stderr (resolve the offsets with addr2line -f -C -e luvora-bench),
/// so a benchmark can say where the allocations it counts come from.
void TraceAllocations(bool on);

}  // namespace luvora::bench
