// Resumes routines whose waits are over and runs due delayed calls, once per frame.
#include "engine/RoutineScheduler.h"

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

#include <algorithm>

namespace luvora {

namespace {
// Frame times are sums of floats; a wait that is short by less than this is over.
constexpr double kWaitEpsilon = 1e-6;
}  // namespace

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) {}
RoutineScheduler::~RoutineScheduler() = default;

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.IsValid()) return {};
    std::unique_ptr<RoutineState> state;
    if (spare_.empty()) {
        state = std::make_unique<RoutineState>();
        // Every state may end up on either list: with room for all of them on both, made when a
        // state is made, Sweep never allocates.
        ++states_;
        if (spare_.capacity() < states_) {
            const std::size_t room = std::max<std::size_t>(64, 2 * states_);
            spare_.reserve(room);
            routines_.reserve(room);
        }
    } else {
        state = std::move(spare_.back());
        spare_.pop_back();
    }
    state->id = ++lastId_;
    state->scheduler = this;
    state->owner = &owner;
    state->ownerKey = &owner;
    state->leaf = routine.handle_;
    routine.handle_.promise().root = state.get();
    state->routine = std::move(routine);
    RoutineState& started = *state;
    routines_.push_back(std::move(state));
    Resume(started);
    return {started.id};
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = WaitKind::None;
    state.leaf.resume();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& state : routines_) {
        if (state->id == handle.id) state->stopped = true;
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& state : routines_) {
        if (state->ownerKey == &owner) state->stopped = true;
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(), [&](const auto& state) {
        return state->id == handle.id && !state->finished && !state->stopped;
    });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) {
        return !s->finished && !s->stopped;
    }));
}

void RoutineScheduler::Invoke(Component& owner, const OperationInfo& operation, double seconds) {
    delayed_.push_back({&owner, &owner, &operation, clock_.time() + seconds, currentFrame, false});
}

void RoutineScheduler::CancelInvokes(const Component& owner) {
    for (auto& call : delayed_) {
        if (call.ownerKey == &owner) call.done = true;
    }
}

bool RoutineScheduler::HasInvokes(const Component& owner) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const DelayedCall& call) { return call.ownerKey == &owner && !call.done; });
}

void RoutineScheduler::Tick() {
    const std::uint64_t frame = currentFrame;
    const double scaledNow = clock_.time();
    const double realNow = clock_.unscaledTime();
    ++ticking_;
    // Routines started during this pass ran their first step already; they wait for next frame.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& state = *routines_[i];
        if (state.finished || state.stopped) continue;
        if (!state.owner) {
            state.stopped = true;
            continue;
        }
        if (frame <= state.waitFrame) continue;
        switch (state.wait) {
            case WaitKind::NextFrame:
                Resume(state);
                break;
            case WaitKind::ScaledSeconds:
                if (scaledNow + kWaitEpsilon >= state.resumeAt) Resume(state);
                break;
            case WaitKind::RealSeconds:
                if (realNow + kWaitEpsilon >= state.resumeAt) Resume(state);
                break;
            case WaitKind::None:
                break;
        }
    }
    const std::size_t calls = delayed_.size();
    for (std::size_t i = 0; i < calls; ++i) {
        if (delayed_[i].done || frame <= delayed_[i].startFrame) continue;
        if (scaledNow + kWaitEpsilon < delayed_[i].dueAt) continue;
        delayed_[i].done = true;
        // Copy: the call may schedule more delayed calls and move the list.
        const DelayedCall call = delayed_[i];
        if (Component* owner = call.owner.Get()) call.operation->Call(*owner, OperationArgument{});
    }
    --ticking_;
}

void RoutineScheduler::Sweep() {
    if (ticking_ > 0) return;
    // Ended states are kept for the next Start: a routine per hit must not allocate.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        std::unique_ptr<RoutineState>& state = routines_[i];
        if (state->finished || state->stopped) {
            *state = RoutineState{};  // frees the coroutine frames and lets go of the owner
            spare_.push_back(std::move(state));
        } else {
            routines_[kept++] = std::move(state);
        }
    }
    routines_.resize(kept);
    std::erase_if(delayed_, [](const DelayedCall& call) { return call.done || !call.owner; });
}

}  // namespace luvora
