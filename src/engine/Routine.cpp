// Coroutine plumbing of timed routines: nesting, final transfer and the three waits.
#include "engine/Routine.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"

#include <array>
#include <exception>
#include <new>

namespace luvora {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;  // let the sanitizer see every frame's life
#else
constexpr bool kPoolFrames = true;
#endif

// Set when this thread's pool is gone: frames freed later (by static objects at exit) go
// straight back to the heap. Trivial, so it outlives the pool.
thread_local bool framePoolGone = false;

/// Freed coroutine frames kept for reuse, by size rounded up to kFrameGrain bytes. Per thread:
/// the level solver runs engines on several threads at once, and frames stay on their engine's.
class FramePool {
public:
    static constexpr std::size_t kFrameGrain = 64;
    static constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

    ~FramePool() {
        framePoolGone = true;
        for (FreeFrame* head : free_) {
            while (head) {
                FreeFrame* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }

    void* Take(std::size_t size) {
        const std::size_t sizeClass = ClassOf(size);
        if (sizeClass >= kClasses) return ::operator new(size);
        if (FreeFrame* frame = free_[sizeClass]) {
            free_[sizeClass] = frame->next;
            return frame;
        }
        return ::operator new((sizeClass + 1) * kFrameGrain);
    }

    void Give(void* frame, std::size_t size) {
        const std::size_t sizeClass = ClassOf(size);
        if (sizeClass >= kClasses) {
            ::operator delete(frame);
            return;
        }
        auto* node = static_cast<FreeFrame*>(frame);
        node->next = free_[sizeClass];
        free_[sizeClass] = node;
    }

private:
    struct FreeFrame {
        FreeFrame* next;
    };
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kFrameGrain; }

    std::array<FreeFrame*, kClasses> free_{};
};

FramePool& Frames() {
    thread_local FramePool pool;
    return pool;
}

void BeginWait(Routine::Handle waiting, WaitKind kind, double seconds) {
    RoutineState* root = waiting.promise().root;
    LUVORA_ASSERT(root != nullptr, "a routine waited without being started by StartCoroutine");
    root->leaf = waiting;
    root->wait = kind;
    const Clock& clock = root->scheduler->clock();
    root->resumeAt = (kind == WaitKind::RealSeconds ? clock.unscaledTime() : clock.time()) + seconds;
    root->waitFrame = root->scheduler->currentFrame;
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    LUVORA_ASSERT(child.root == nullptr, "a routine can only be awaited once");
    child.root = parent.promise().root;
    child.parent = parent;
    child.root->leaf = handle_;
    return handle_;  // start the nested routine at once
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    RoutineState* root = promise.root;
    if (promise.parent && root && !root->stopped) {
        root->leaf = promise.parent;
        root->wait = WaitKind::None;
        return promise.parent;  // the awaiting routine continues in the same step
    }
    if (root && !promise.parent) root->finished = true;
    return std::noop_coroutine();
}

void* Routine::promise_type::operator new(std::size_t size) {
    if (!kPoolFrames || framePoolGone) return ::operator new(size);
    return Frames().Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!kPoolFrames || framePoolGone) {
        ::operator delete(frame);
        return;
    }
    Frames().Give(frame, size);
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        Log::Error("Routine stopped by an exception: {}", error.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
    if (root) root->stopped = true;
}

void WaitForSeconds::await_suspend(Routine::Handle waiting) const noexcept {
    BeginWait(waiting, WaitKind::ScaledSeconds, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle waiting) const noexcept {
    BeginWait(waiting, WaitKind::RealSeconds, seconds);
}

void NextFrame::await_suspend(Routine::Handle waiting) const noexcept {
    BeginWait(waiting, WaitKind::NextFrame, 0);
}

}  // namespace luvora
