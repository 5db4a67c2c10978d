// Replaces the global allocation functions of the benchmark binary to count heap allocations.
#include "AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<bool> g_tracing{false};
thread_local bool t_inTrace = false;  // the stack walk itself may allocate the first time

// Runs before the malloc in the throwing and nothrow forms of operator new, so a request that then
// fails is counted too.
void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // An allocation made by the stack walk re-enters here through operator new; the per-thread
    // flag lets it be counted but stops endless recursion.
    if (!g_tracing.load(std::memory_order_relaxed) || t_inTrace) return;
    t_inTrace = true;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    // Writes straight to the descriptor, whereas backtrace_symbols would malloc its result.
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    constexpr char kEnd[] = "-- end of allocation\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
    t_inTrace = false;
}
}  // namespace

namespace luvora::bench {
std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void TraceAllocations(bool on) {
    // The environment is read once, on the first call; later changes to the variable have no
    // effect.
    static const bool enabled = std::getenv("LUVORA_BENCH_ALLOC_TRACE") != nullptr;
    g_tracing.store(on && enabled, std::memory_order_relaxed);
}
}  // namespace luvora::bench

void* operator new(std::size_t size) {
    Count();
    // malloc(0) may return null, which would look like a failure, so a zero size asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards without calling Count itself, so an array allocation counts once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
