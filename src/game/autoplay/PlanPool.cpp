// The solver's worker threads and the batches they share out.
#include "game/autoplay/PlanPool.h"

#include "engine/Assert.h"

#include <algorithm>

namespace luvora::autoplay {

int PlanPool::CoreCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

PlanPool::PlanPool(int threads) {
    const int count = threads > 0 ? threads : CoreCount();
    threads_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

PlanPool::~PlanPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void PlanPool::Run(std::size_t count, const std::function<void(std::size_t)>& job) {
    if (count == 0) return;
    // A job waiting for a batch of its own pool holds a worker the batch may need: with every
    // worker doing so, nothing runs again.
    LUVORA_ASSERT(std::none_of(threads_.begin(), threads_.end(),
                               [](const std::thread& t) { return t.get_id() == std::this_thread::get_id(); }),
                  "a plan pool's job handed its own pool a batch");
    Batch batch;
    batch.job = &job;
    batch.count = count;
    std::unique_lock lock(mutex_);
    LUVORA_ASSERT(!stopping_, "a batch handed to a plan pool that is shutting down");
    queue_.push_back(&batch);
    workAvailable_.notify_all();
    batchDone_.wait(lock, [&] { return batch.done == batch.count; });
    if (batch.failure) std::rethrow_exception(batch.failure);
}

void PlanPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workAvailable_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing is left to do
        Batch& batch = *queue_.front();
        const std::size_t index = batch.next++;
        if (batch.next == batch.count) queue_.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*batch.job)(index);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !batch.failure) batch.failure = failure;
        if (++batch.done == batch.count) batchDone_.notify_all();
    }
}

}  // namespace luvora::autoplay
