// The settings every tween handle shares, chainable: ease, delay, loops, clock, completion.
#pragma once

#include "engine/tween/TweenManager.h"

#include <functional>
#include <utility>

namespace luvora {

/// A weak handle to one tween (or sequence) of a manager, valid while that manager lives.
/// Cheap to copy; once the tween has ended every call is a harmless no-op. Set options right after creating
/// the tween, before the manager's next Update: the delay, loops and clock are read when it starts. `Self` is
/// the concrete handle type, so chained calls keep it.
template <typename Self>
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}

    /// The curve shaping the progress; default OutQuad (punches: Linear).
    Self& SetEase(Ease ease) {
        if (TweenNode* node = Node()) node->ease = ease;
        return Me();
    }
    /// Seconds to wait before starting (default 0); the start value is read when it has passed.
    Self& SetDelay(float seconds) {
        if (TweenNode* node = Node()) node->delay = seconds > 0 ? seconds : 0.0;
        return Me();
    }
    /// Rounds to play (default 1; kInfiniteLoops = forever) and how each next round begins.
    /// Inside a sequence an endless tween plays once.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        if (TweenNode* node = Node()) {
            node->loops = count < 0 ? kInfiniteLoops : (count == 0 ? 1 : count);
            node->loopType = type;
        }
        return Me();
    }
    /// The clock that drives it; default the manager's default update mode at creation.
    /// Tweens inside a sequence follow the sequence's clock.
    Self& SetUpdate(UpdateMode mode) {
        if (TweenNode* node = Node()) node->updateMode = mode;
        return Me();
    }
    /// Runs once when the tween ends by reaching its end or by Kill with completing; never
    /// when it is killed without completing or its target is destroyed. Replaces an earlier one.
    Self& OnComplete(std::function<void()> callback) {
        if (TweenNode* node = Node()) node->onComplete = std::move(callback);
        return Me();
    }

    /// Ends the tween: with `complete` it jumps to its end and runs OnComplete; without, its
    /// values stay where they are. A tween inside a sequence ends its outermost sequence.
    void Kill(bool complete = false) const {
        if (manager_) manager_->Kill(id_, complete);
    }
    /// True until the tween has ended (completed, killed or lost its target).
    bool IsActive() const { return Node() != nullptr; }

    TweenId id() const { return id_; }
    TweenManager* manager() const { return manager_; }

protected:
    TweenNode* Node() const { return manager_ ? manager_->Find(id_) : nullptr; }

private:
    Self& Me() { return static_cast<Self&>(*this); }

    TweenManager* manager_ = nullptr;
    TweenId id_;
};

}  // namespace luvora
