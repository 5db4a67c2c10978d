// The manager's record of one tween or sequence. Game code uses handles, never this.
#pragma once

#include "engine/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenOptions.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace luvora {

/// What a tween animates.
enum class TweenKind : std::uint8_t {
    Scale,     ///< the target object's local scale, from its value at the start to `to`
    Move,      ///< the target object's world position
    MoveAxis,  ///< one axis (`axis` 0..2) of the world position; the other two are left alone
    Punch,     ///< the local scale, punched by `to` and springing back to its start
    Value,     ///< a float read by `getter` at the start and written by `setter`
    Sequence,  ///< children and callbacks laid out on one timeline
};

/// One item of a sequence's timeline.
struct SequenceEntry {
    enum class Kind : std::uint8_t { Append, Join, Interval, Callback };
    Kind kind = Kind::Append;
    std::uint32_t child = TweenId::kNone;  ///< slot of the child tween (Append, Join)
    double interval = 0;                   ///< s (Interval)
    std::function<void()> callback;        ///< (Callback)
    double start = 0;                      ///< s from the sequence's start, set by its layout
    double length = 0;                     ///< s the child takes, delay and loops included
    bool fired = false;                    ///< callback already run in this pass
};

/// A tween's settings and progress. Slots live in stable chunks, so a reference stays valid
/// while callbacks create more tweens; a killed slot is reused only after the frame's update.
struct TweenNode {
    // Identity and life.
    std::uint32_t generation = 0;
    std::uint32_t parent = TweenId::kNone;  ///< the sequence holding this tween, if any
    bool inUse = false;
    bool killed = false;           ///< ended: handles read inactive, the slot is freed soon
    bool abort = false;            ///< killed while its own update runs: stop that update
    bool completePending = false;  ///< killed with completing while busy: complete afterwards
    bool busy = false;             ///< its update or completion is running
    bool started = false;          ///< start values captured (the delay has passed)
    bool completedPass = false;    ///< as a child: OnComplete already ran in this pass
    bool laidOut = false;          ///< as a sequence: entry positions computed

    // Settings.
    TweenKind kind = TweenKind::Value;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    UpdateMode updateMode = UpdateMode::GameTime;
    bool hasTarget = false;  ///< false: nothing to watch (a value tween on plain data)
    Ref<Object> target;      ///< the animated object; Transform tweens: its GameObject
    double duration = 0;     ///< s of one round (a sequence: its laid-out length)
    double delay = 0;        ///< s before the first round starts
    int loops = 1;           ///< rounds; kInfiniteLoops repeats forever

    // Progress.
    double elapsed = 0;     ///< s since creation (top level) of this tween's own clock
    double lastLocal = -1;  ///< as a child: the local time last applied; -1 none yet
    std::int64_t lastLoop = -1;

    // Values.
    int axis = 0;
    int vibrato = 10;
    float elasticity = 1;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float fromValue = 0;
    float toValue = 0;
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onComplete;
    std::vector<SequenceEntry> entries;
};

}  // namespace luvora
