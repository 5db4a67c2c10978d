// Thread hand-over of service replies to the main thread.
#include "engine/MainThreadQueue.h"

#include "engine/Assert.h"

namespace luvora {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    // Replies touch the game's objects: run anywhere else, they race the frame.
    LUVORA_ASSERT(std::this_thread::get_id() == owner_, "main-thread replies drained on another thread");
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        std::swap(running_, pending_);
    }
    for (auto& work : running_) work();
    running_.clear();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace luvora
