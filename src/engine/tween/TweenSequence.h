// The handle of a sequence: tweens, pauses and callbacks played one after another.
#pragma once

#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

#include <functional>

namespace luvora {

/// A handle to a sequence. Fill it right after creating it: once it has started, items can no
/// longer be added. Appended tweens leave the top level and play on the sequence's timeline
/// (their own delays and loops included); the sequence's OnComplete runs after theirs.
class TweenSequence : public TweenHandle<TweenSequence> {
public:
    using TweenHandle::TweenHandle;

    /// Plays `tween` after everything added so far.
    TweenSequence& Append(const Tween& tween);
    TweenSequence& Append(const TweenSequence& sequence);
    /// Plays `tween` at the same time as the item appended last.
    TweenSequence& Join(const Tween& tween);
    TweenSequence& Join(const TweenSequence& sequence);
    /// Waits `seconds` after everything added so far.
    TweenSequence& AppendInterval(float seconds);
    /// Calls `callback` when the sequence reaches this point (each forward round).
    TweenSequence& AppendCallback(std::function<void()> callback);
    /// Makes the sequence belong to `target` too: Kill(target) finds it and it ends quietly
    /// when `target` is destroyed (as it does when the target of any of its tweens is).
    TweenSequence& SetTarget(Object* target);

    /// The same sequence as a plain tween handle, to keep in a Tween field.
    operator Tween() const { return Tween(manager(), id()); }
};

}  // namespace luvora
