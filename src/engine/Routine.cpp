// Coroutine plumbing of timed routines: nesting, final transfer and the three waits.
#include "engine/Routine.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"

#include <exception>

namespace luvora {

namespace {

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
