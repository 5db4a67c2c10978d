// Runs every tween of one engine, on game time or real time per tween.
#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenNode.h"
#include "engine/tween/TweenOptions.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace luvora {

class Object;
class Transform;
class Tween;
class TweenSequence;

/// Owns the running tweens and advances them once per frame. The engine has one (game code
/// reaches it through the static Tweens facade); tests and tools may make their own.
///
/// A tween starts on the next Update after it is created (its start value is read when its
/// delay has passed), then moves from that start value to its end over its duration, shaped
/// by its ease, for its loops, and finally runs its OnComplete. A tween whose target object
/// is destroyed ends quietly: its target is not touched again and OnComplete does not run.
/// Tweens may be created and killed from anywhere, callbacks of other tweens included; those
/// created during Update first move in the next Update. Main thread only.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Advances game-time tweens by `scaledDelta` and real-time tweens by `realDelta` seconds.
    void Update(double scaledDelta, double realDelta);

    /// Local scale of `transform` to `end` over `duration` s. Target: the transform's object.
    Tween ScaleTo(Transform& transform, glm::vec3 end, float duration);
    /// World position of `transform` to `end` over `duration` s.
    Tween MoveTo(Transform& transform, glm::vec3 end, float duration);
    /// One world axis (0 = x, 1 = y, 2 = z) of the position to `end`; the others stay free.
    Tween MoveAxisTo(Transform& transform, int axis, float end, float duration);
    /// Punches the local scale by `punch` and springs back to exactly the start scale over
    /// `duration` s, oscillating `vibrato` times with `elasticity` 0..1 (see PunchOffset).
    /// Its ease shapes the time and defaults to Linear.
    Tween PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
    /// A float from `getter()` (read when the tween starts) to `end` through `setter`.
    /// `target` (may be null) is the object the tween belongs to: when it is destroyed the
    /// tween ends without calling `setter` again; Kill(target) finds it.
    Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float end,
             float duration);
    /// An empty sequence; fill it with Append, Join, AppendInterval and AppendCallback.
    TweenSequence Sequence();

    /// Update mode of tweens created from now on (GameTime until set). Tweens that exist
    /// keep theirs.
    void SetDefaultUpdateMode(UpdateMode mode) { defaultUpdateMode_ = mode; }
    UpdateMode defaultUpdateMode() const { return defaultUpdateMode_; }

    /// Kills every tween animating `target`, and every sequence with a tween on it. With
    /// `complete`, each jumps to its end values and runs its callbacks first. Returns how
    /// many top-level tweens and sequences ended.
    int Kill(const Object* target, bool complete = false);
    /// Kills one tween; a tween inside a sequence kills its outermost sequence. Unknown or
    /// ended ids are ignored.
    void Kill(TweenId id, bool complete = false);
    /// Kills every tween; returns how many ended.
    int KillAll(bool complete = false);
    /// True while some tween or sequence animates `target`.
    bool IsTweening(const Object* target) const;
    /// Running top-level tweens and sequences.
    std::size_t ActiveCount() const;

    // For handles. Game code uses the handle's methods instead.

    /// The live record of `id`, or nullptr once it has ended.
    TweenNode* Find(TweenId id);
    const TweenNode* Find(TweenId id) const;
    /// Adds an item to a sequence that has not started. `child` is moved into the sequence.
    void AddToSequence(TweenId sequence, SequenceEntry::Kind kind, TweenId child, double interval,
                       std::function<void()> callback);

private:
    struct Chunk;

    TweenNode& At(std::uint32_t index) const;
    std::uint32_t Allocate(TweenKind kind, Object* target, double duration);
    TweenId IdOf(std::uint32_t index) const;
    void Free(std::uint32_t index);
    void Compact();
    std::uint32_t RootOf(std::uint32_t index) const;
    bool TargetsAlive(const TweenNode& node) const;
    bool Involves(const TweenNode& node, const Object* target) const;

    void Advance(TweenNode& root, double delta);
    void KillNode(TweenNode& root, bool complete);
    void Complete(TweenNode& root);
    void Capture(TweenNode& node);
    void Layout(TweenNode& node);
    bool Evaluate(TweenNode& node, TweenNode& root, double time);
    void Step(TweenNode& node, TweenNode& root, std::int64_t loop, double within);
    void ApplyLeaf(TweenNode& node, std::int64_t loop, double within);
    void ApplySequence(TweenNode& node, TweenNode& root, std::int64_t loop, double within);
    void ResetToStart(TweenNode& node);
    void ResetPass(TweenNode& node);

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::uint32_t slotCount_ = 0;        // slots ever handed out; free ones are in free_
    std::vector<std::uint32_t> free_;    // capacity kept at the slot count: freeing never allocates
    std::vector<std::uint32_t> active_;  // top-level slots in creation order
    UpdateMode defaultUpdateMode_ = UpdateMode::GameTime;
    int updating_ = 0;
    bool dirty_ = false;  // some active slot ended or moved into a sequence
};

}  // namespace luvora
