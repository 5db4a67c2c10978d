// The solver's worker threads and the batches they share out.
#include "game/autoplay/PlanPool.h"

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
    Batch batch;
    batch.job = &job;
    batch.count = count;
    std::unique_lock lock(mutex_);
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
