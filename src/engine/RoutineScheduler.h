// Runs started routines and delayed calls: resumes each when its wait is over.
#pragma once

#include "engine/Ref.h"
#include "engine/Routine.h"

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace luvora {

class Clock;
class Component;
struct OperationInfo;

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds };

/// The book-keeping of one started routine (the outermost coroutine and its nested ones).
struct RoutineState {
    std::uint64_t id = 0;
    class RoutineScheduler* scheduler = nullptr;
    Ref<Component> owner;
    Component* ownerKey = nullptr;      // identity for StopAll even after the owner died
    Routine routine;                    // owns the outermost frame (and through it, nested ones)
    std::coroutine_handle<> leaf;       // the innermost suspended coroutine
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;                // clock time (scaled or real) at which a timed wait ends
    std::uint64_t waitFrame = 0;        // frame the wait began in; it never ends in that frame
    bool finished = false;
    bool stopped = false;  // by Stop, the owner's end, or an exception
};

/// Owns every running routine and delayed call of one engine.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();

    /// Starts `routine` for `owner` and runs its first step now.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    /// Running routines (for tests and benchmarks).
    std::size_t Count() const;

    void Invoke(Component& owner, const OperationInfo& operation, double seconds);
    void CancelInvokes(const Component& owner);
    bool HasInvokes(const Component& owner) const;

    /// Resumes routines whose waits ended and runs due delayed calls.
    void Tick();
    /// Frees the frames of finished and stopped routines. Never call from inside a routine.
    void Sweep();

    /// The frame being run, or between frames the next one; a wait never ends in its own frame.
    std::uint64_t currentFrame = 0;
    const Clock& clock() const { return clock_; }

private:
    void Resume(RoutineState& state);
    struct DelayedCall {
        Ref<Component> owner;
        const Component* ownerKey;
        const OperationInfo* operation;
        double dueAt;  // scaled clock time
        std::uint64_t startFrame;
        bool done;
    };

    const Clock& clock_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::vector<std::unique_ptr<RoutineState>> spare_;  // ended, ready for reuse
    std::size_t states_ = 0;                            // made so far, on either list
    std::vector<DelayedCall> delayed_;
    std::uint64_t lastId_ = 0;
    int ticking_ = 0;
};

}  // namespace luvora
