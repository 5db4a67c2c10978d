// Replies of worker threads, handed to the main thread and run once per frame.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace luvora {

/// A thread-safe queue of work for the main thread; services post, the frame loop drains.
class MainThreadQueue {
public:
    /// Any thread: runs `work` on the main thread during the next frame's reply phase.
    void Post(std::function<void()> work);
    /// Main thread: runs everything posted before this call, in order.
    void Drain();
    std::size_t Pending() const;

private:
    std::thread::id owner_ = std::this_thread::get_id();  ///< the main thread: the one that made it
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace luvora
