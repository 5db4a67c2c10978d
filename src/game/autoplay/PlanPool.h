// A pool of threads that plays batches of plans, each play in an engine of its own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace luvora::autoplay {

/// Runs batches of independent jobs on a fixed set of threads. Several solvers (one per level,
/// each on a thread of its own) may hand it batches at once; batches are served in the order
/// they arrive, so no solver waits behind a later one.
class PlanPool {
public:
    /// `threads` workers; 0 or less = one per core the machine has.
    explicit PlanPool(int threads = 0);
    ~PlanPool();
    PlanPool(const PlanPool&) = delete;
    PlanPool& operator=(const PlanPool&) = delete;

    int size() const { return static_cast<int>(threads_.size()); }

    /// Calls `job(i)` for every i below `count` on the pool's threads and returns when all
    /// have finished; an exception a job threw is thrown again here (the first one).
    void Run(std::size_t count, const std::function<void(std::size_t)>& job);

    /// One per core, at least one.
    static int CoreCount();

private:
    struct Batch {
        const std::function<void(std::size_t)>* job = nullptr;
        std::size_t count = 0;
        std::size_t next = 0;  // the first job nobody took yet
        std::size_t done = 0;
        std::exception_ptr failure;
    };
    void Work();

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable batchDone_;
    std::deque<Batch*> queue_;  // batches with jobs nobody took yet
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace luvora::autoplay
