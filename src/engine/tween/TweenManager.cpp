// Runs every tween of one engine: the slot pool, the per-frame update, sequences and kills.
#include "engine/tween/TweenManager.h"

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/tween/Punch.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSequence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace luvora {

namespace {

// Slots per chunk. The pool grows by one block of this size at a time, and a slot index splits
// into block and position by division: index 300 is entry 44 of chunk 1.
constexpr std::uint32_t kChunkSize = 256;
constexpr std::uint32_t kNone = TweenId::kNone;
// A child's lastLocal once it has been put back to its start for the rest of a round.
constexpr double kAtStart = -2;

glm::vec3 Lerp(glm::vec3 from, glm::vec3 to, float t) {
    // This form lands exactly on `to` at t = 1 (from + (to - from) * t may not).
    return from * (1.0f - t) + to * t;
}

// Weighted like the vector form for the same reason: at t = 1 a value tween hands its setter
// exactly `to`.
float Lerp(float from, float to, float t) {
    return from * (1.0f - t) + to * t;
}

// The cast holds because the transform tweens are allocated with a GameObject as their target.
// Callers still test the result for null before they touch the object.
GameObject* TransformOwner(const TweenNode& node) {
    return static_cast<GameObject*>(node.target.Get());
}

// Under Yoyo the parity of the round decides: rounds 0 and 2 play forward, 1 and 3 backward. Other
// loop types play forward in all rounds.
bool IsForward(const TweenNode& node, std::int64_t loop) {
    return node.loopType != LoopType::Yoyo || (loop & 1) == 0;
}

}  // namespace

// Fixed-size blocks so that a slot never moves: callbacks may create tweens while a
// reference to the running one is held.
struct TweenManager::Chunk {
    std::array<TweenNode, kChunkSize> nodes;
};

// Both are defined here, below Chunk, because unique_ptr needs the complete type to delete the
// blocks; defaulted in the header they would not compile.
TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenNode& TweenManager::At(std::uint32_t index) const {
    LUVORA_ASSERT(index < slotCount_, "tween slot index outside the pool");
    return chunks_[index / kChunkSize]->nodes[index % kChunkSize];
}

TweenId TweenManager::IdOf(std::uint32_t index) const {
    return {index, At(index).generation};
}

// Resolves an id in steps: the index was handed out, the slot is in use under the same generation,
// and the outermost sequence is not killed. A killed tween therefore reads as ended at once,
// although Compact frees its slot later.
TweenNode* TweenManager::Find(TweenId id) {
    if (id.index >= slotCount_) return nullptr;
    TweenNode& node = At(id.index);
    if (!node.inUse || node.generation != id.generation) return nullptr;
    // A tween inside a sequence ends with it; only the outermost sequence is marked.
    return At(RootOf(id.index)).killed ? nullptr : &node;
}

const TweenNode* TweenManager::Find(TweenId id) const {
    return const_cast<TweenManager*>(this)->Find(id);
}

// Takes the most recently freed slot, or extends the pool by one. A free slot holds default values
// apart from its generation (Free sees to that), so just the fields that differ are set here. A
// negative duration becomes 0.
std::uint32_t TweenManager::Allocate(TweenKind kind, Object* target, double duration) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // True when the slots handed out fill the chunks exactly: after slot 255 the next request
        // adds the second chunk. Existing blocks stay where they are; only the pointers to them
        // may move.
        if (slotCount_ == chunks_.size() * kChunkSize) {
            chunks_.push_back(std::make_unique<Chunk>());
            free_.reserve(chunks_.size() * kChunkSize);
            active_.reserve(chunks_.size() * kChunkSize);
        }
        index = slotCount_++;
    }
    TweenNode& node = At(index);
    node.inUse = true;
    node.kind = kind;
    node.hasTarget = target != nullptr;
    node.target.Reset(target);
    node.duration = duration > 0 ? duration : 0.0;
    node.updateMode = defaultUpdateMode_;
    active_.push_back(index);
    return index;
}

// Frees a sequence's children along with it, nested ones included, so a child must not be freed
// separately.
void TweenManager::Free(std::uint32_t index) {
    TweenNode& node = At(index);
    LUVORA_ASSERT(node.inUse, "freeing a tween slot twice");
    LUVORA_ASSERT(!node.busy, "freeing a tween while its own callback runs");
    for (const SequenceEntry& entry : node.entries) {
        if (entry.child != kNone) Free(entry.child);
    }
    // Wiping the record also releases the callbacks and whatever they captured. The generation is
    // carried over plus one; starting again from 0 would let old ids match the next tween in this
    // slot.
    const std::uint32_t generation = node.generation + 1;
    node = TweenNode{};
    node.generation = generation;
    free_.push_back(index);
}

void TweenManager::Compact() {
    // Freeing a killed sequence frees its children, which may be listed before or after it: the
    // parent test drops the earlier ones, the inUse test the later ones.
    std::erase_if(active_, [this](std::uint32_t index) {
        TweenNode& node = At(index);
        if (!node.inUse || node.parent != kNone) return true;  // freed with its sequence, or moved into one
        if (!node.killed) return false;
        Free(index);
        return true;
    });
    dirty_ = false;
}

// Ends because the parent links form no cycle, which AddToSequence ensures.
std::uint32_t TweenManager::RootOf(std::uint32_t index) const {
    while (At(index).parent != kNone) index = At(index).parent;
    return index;
}

// One destroyed target anywhere below a sequence makes the whole sequence count as dead, so Update
// ends it as a unit.
bool TweenManager::TargetsAlive(const TweenNode& node) const {
    // hasTarget tells a tween whose target is gone from one that was given none; the reference
    // alone is null in both cases.
    if (node.hasTarget && !node.target) return false;
    for (const SequenceEntry& entry : node.entries) {
        if (entry.child != kNone && !TargetsAlive(At(entry.child))) return false;
    }
    return true;
}

// Searches nested sequences too, so a sequence is found through the target of a tween deep inside
// it.
bool TweenManager::Involves(const TweenNode& node, const Object* target) const {
    if (node.hasTarget && node.target.Get() == target) return true;
    for (const SequenceEntry& entry : node.entries) {
        if (entry.child != kNone && Involves(At(entry.child), target)) return true;
    }
    return false;
}

// ---- creation -------------------------------------------------------------------------------

Tween TweenManager::ScaleTo(Transform& transform, glm::vec3 end, float duration) {
    const std::uint32_t index = Allocate(TweenKind::Scale, &transform.gameObject(), duration);
    // Just the end is stored. Capture reads the start scale once the delay has passed, so changes
    // made until then count.
    At(index).to = end;
    return Tween(this, IdOf(index));
}

Tween TweenManager::MoveTo(Transform& transform, glm::vec3 end, float duration) {
    const std::uint32_t index = Allocate(TweenKind::Move, &transform.gameObject(), duration);
    At(index).to = end;
    return Tween(this, IdOf(index));
}

Tween TweenManager::MoveAxisTo(Transform& transform, int axis, float end, float duration) {
    const std::uint32_t index = Allocate(TweenKind::MoveAxis, &transform.gameObject(), duration);
    TweenNode& node = At(index);
    // The axis later indexes a vec3, so it is forced into range: -1 becomes 0 and 5 becomes 2.
    node.axis = std::clamp(axis, 0, 2);
    node.toValue = end;
    return Tween(this, IdOf(index));
}

Tween TweenManager::PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato,
                               float elasticity) {
    const std::uint32_t index = Allocate(TweenKind::Punch, &transform.gameObject(), duration);
    TweenNode& node = At(index);
    // For a punch `to` is the strength added on top of the start scale, not an end value.
    node.to = punch;
    node.vibrato = vibrato;
    node.elasticity = elasticity;
    node.ease = Ease::Linear;  // the spring has its own shape
    return Tween(this, IdOf(index));
}

// Neither function is called here: Capture calls the getter when the tween starts, and ApplyLeaf
// calls the setter. Whatever they capture by reference has to live as long as the tween runs, or
// as long as `target`.
Tween TweenManager::To(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                       float end, float duration) {
    const std::uint32_t index = Allocate(TweenKind::Value, target, duration);
    TweenNode& node = At(index);
    node.getter = std::move(getter);
    node.setter = std::move(setter);
    node.toValue = end;
    return Tween(this, IdOf(index));
}

TweenSequence TweenManager::Sequence() {
    // The length is 0 for now; Layout computes it from the entries when the sequence starts.
    const std::uint32_t index = Allocate(TweenKind::Sequence, nullptr, 0);
    return TweenSequence(this, IdOf(index));
}

void TweenManager::AddToSequence(TweenId sequence, SequenceEntry::Kind kind, TweenId child, double interval,
                                 std::function<void()> callback) {
    TweenNode* node = Find(sequence);
    if (!node || node->kind != TweenKind::Sequence) return;
    // The whole chain of parents is checked, because the start of the outermost sequence also lays
    // out the nested ones. An item added after that would have no position on the timeline.
    for (std::uint32_t at = sequence.index; at != kNone; at = At(at).parent) {
        if (At(at).started) {
            Log::Warning("A tween sequence cannot change once it has started; the item was not added");
            return;
        }
    }
    SequenceEntry entry;
    entry.kind = kind;
    entry.interval = interval;
    entry.callback = std::move(callback);
    if (kind == SequenceEntry::Kind::Append || kind == SequenceEntry::Kind::Join) {
        TweenNode* item = Find(child);
        if (!item) return;  // ended already: nothing to play
        if (item->parent != kNone) {
            Log::Warning("A tween can be in one sequence only; it was not added again");
            return;
        }
        // Walks from the sequence to its root looking for the child. If outer holds inner, adding
        // outer to inner meets outer on the way up and is refused; otherwise the parent links
        // would form a cycle and RootOf would not end.
        for (std::uint32_t at = sequence.index; at != kNone; at = At(at).parent) {
            if (at == child.index) {
                Log::Warning("A tween sequence cannot contain itself; the item was not added");
                return;
            }
        }
        if (item->loops == kInfiniteLoops) {
            Log::Warning("An endless tween in a sequence plays once");
            item->loops = 1;
        }
        // It may have been updated once on its own; it starts again on the sequence's clock.
        item->parent = sequence.index;
        item->elapsed = 0;
        item->started = false;
        item->lastLoop = -1;
        entry.child = child.index;
        // The child is still listed in active_. Update skips it because of its parent, and Compact
        // then removes the listing.
        dirty_ = true;
    }
    node->entries.push_back(std::move(entry));
}

// ---- the frame ------------------------------------------------------------------------------

void TweenManager::Update(double scaledDelta, double realDelta) {
    // Counts nested calls so that just the outermost one compacts. Compacting earlier would free
    // records and shift active_ under a loop that is still walking it.
    ++updating_;
    // Tweens created by callbacks during this loop are appended and wait for the next frame.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Indexed afresh each time, since a callback that creates a tween may make active_
        // reallocate. The node reference itself stays valid.
        TweenNode& node = At(active_[i]);
        if (!node.inUse || node.killed || node.parent != kNone) continue;
        if (!TargetsAlive(node)) {
            node.killed = true;  // quietly: no values, no callbacks
            dirty_ = true;
            continue;
        }
        Advance(node, node.updateMode == UpdateMode::GameTime ? scaledDelta : realDelta);
    }
    --updating_;
    if (updating_ == 0 && dirty_) Compact();
}

// Moves the root's clock and evaluates its whole tree at that time; children get their local time
// from the sequence. While `busy` is set, a kill of this root is left for this method to finish.
void TweenManager::Advance(TweenNode& root, double delta) {
    LUVORA_ASSERT(!root.busy, "a tween advanced again from inside its own callback");
    root.elapsed += delta;
    root.busy = true;
    const bool done = Evaluate(root, root, root.elapsed);
    root.busy = false;
    if (root.abort) {  // killed by one of its own callbacks
        // Cleared before Complete runs, because ApplySequence stops as soon as it sees the flag
        // and the end values would not all be applied.
        root.abort = false;
        if (root.completePending) {
            root.completePending = false;
            Complete(root);
        }
        return;
    }
    if (done) {
        // Marked as ended before the callback, so a Kill from inside OnComplete finds nothing to
        // do and completion does not run twice.
        root.killed = true;
        dirty_ = true;
        if (root.onComplete) root.onComplete();
        return;
    }
    // Endless tweens keep their clock within two rounds so that hours of play lose no precision.
    if (root.loops == kInfiniteLoops && root.duration > 0 && root.lastLoop >= 2) {
        // Whole pairs are removed so that the round keeps its parity, which Yoyo depends on. With
        // rounds of 0.5 s and a clock at 2.7 s, lastLoop is 5: two pairs go, leaving 0.7 s and
        // round 1, at the same point within the round.
        const std::int64_t pairs = root.lastLoop / 2;
        root.elapsed -= static_cast<double>(pairs) * 2.0 * root.duration;
        root.lastLoop -= pairs * 2;
    }
}

// Turns a node's time, delay included, into a round and a time within it, and returns true once
// the last round is over. The root is passed down because its abort flag stops the whole tree.
bool TweenManager::Evaluate(TweenNode& node, TweenNode& root, double time) {
    if (time < node.delay) return false;
    if (!node.started) {
        node.started = true;
        Capture(node);
    }
    const double local = time - node.delay;
    // Read after Capture on purpose: a sequence has length 0 until Capture lays it out, and would
    // otherwise end right here.
    const double round = node.duration;
    if (round <= 0) {
        Step(node, root, 0, 0);
        return true;
    }
    // Past the last round the time is pinned to its end. With 3 loops of 2 s, a local time of 7 s
    // gives round 2 at 2 s, where the division below would give a round 3.
    if (node.loops != kInfiniteLoops && local >= round * node.loops) {
        Step(node, root, node.loops - 1, round);
        return true;
    }
    const auto loop = static_cast<std::int64_t>(std::floor(local / round));
    Step(node, root, loop, local - static_cast<double>(loop) * round);
    return false;
}

// A leaf is a plain function of round and time, so it can jump anywhere. A sequence has callbacks
// and children to settle, so a change of round is handled as an end and a new beginning.
void TweenManager::Step(TweenNode& node, TweenNode& root, std::int64_t loop, double within) {
    if (node.kind != TweenKind::Sequence) {
        node.lastLoop = loop;
        ApplyLeaf(node, loop, within);
        return;
    }
    if (node.lastLoop >= 0 && loop != node.lastLoop) {
        // Finish the round that was under way (its last callbacks), then begin the new one.
        ApplySequence(node, root, node.lastLoop, node.duration);
        if (root.abort) return;
        ResetPass(node);
    }
    node.lastLoop = loop;
    ApplySequence(node, root, loop, within);
}

// A child is captured when the timeline first reaches it, after the items before it were applied,
// so a MoveTo appended to another starts where that one ended. Later rounds reuse the captured
// start.
void TweenManager::Capture(TweenNode& node) {
    switch (node.kind) {
        case TweenKind::Scale:
        case TweenKind::Punch:
            if (GameObject* object = TransformOwner(node)) node.from = object->transform().localScale();
            break;
        case TweenKind::Move:
            if (GameObject* object = TransformOwner(node)) node.from = object->transform().position();
            break;
        case TweenKind::MoveAxis:
            if (GameObject* object = TransformOwner(node))
                node.fromValue = object->transform().position()[node.axis];
            break;
        case TweenKind::Value:
            if (node.getter && (!node.hasTarget || node.target)) node.fromValue = node.getter();
            break;
        case TweenKind::Sequence:
            Layout(node);
            break;
    }
}

// Places the entries in order. Append 2 s, Join 3 s, Append 1 s gives starts 0, 0 and 3 and a
// length of 4 s.
void TweenManager::Layout(TweenNode& node) {
    // A nested sequence comes here twice, from its parent's layout and from its own Capture; the
    // second visit changes nothing.
    if (node.laidOut) return;
    node.laidOut = true;
    double end = 0;
    double lastStart = 0;
    for (SequenceEntry& entry : node.entries) {
        double length = 0;
        if (entry.child != kNone) {
            TweenNode& child = At(entry.child);
            // The nested length must be known before the next line uses it.
            if (child.kind == TweenKind::Sequence) Layout(child);
            length = child.delay + child.duration * std::max(child.loops, 1);
        }
        switch (entry.kind) {
            case SequenceEntry::Kind::Append:
                entry.start = end;
                lastStart = end;
                end += length;
                break;
            case SequenceEntry::Kind::Join:
                entry.start = lastStart;
                end = std::max(end, lastStart + length);
                break;
            case SequenceEntry::Kind::Interval:
                // Moves the end but not lastStart, so a Join after an interval still starts
                // together with the item appended last.
                end += entry.interval;
                break;
            case SequenceEntry::Kind::Callback:
                entry.start = end;
                break;
        }
        entry.length = length;
    }
    node.duration = end;
}

void TweenManager::ApplyLeaf(TweenNode& node, std::int64_t loop, double within) {
    double progress = node.duration > 0 ? within / node.duration : 1.0;
    // Mirrored before the ease is applied, so a backward round retraces the same curve: a quarter
    // of the way into it, progress is 0.75.
    if (!IsForward(node, loop)) progress = 1.0 - progress;
    const float eased = EvaluateEase(node.ease, static_cast<float>(progress));
    switch (node.kind) {
        case TweenKind::Scale:
            if (GameObject* object = TransformOwner(node))
                object->transform().SetLocalScale(Lerp(node.from, node.to, eased));
            break;
        case TweenKind::Punch:
            if (GameObject* object = TransformOwner(node)) {
                object->transform().SetLocalScale(
                    node.from + node.to * PunchOffset(eased, node.vibrato, node.elasticity));
            }
            break;
        case TweenKind::Move:
            if (GameObject* object = TransformOwner(node))
                object->transform().SetPosition(Lerp(node.from, node.to, eased));
            break;
        case TweenKind::MoveAxis:
            if (GameObject* object = TransformOwner(node)) {
                // Read again at each step and written back with one axis changed, so other code
                // can move the remaining two meanwhile.
                glm::vec3 position = object->transform().position();
                position[node.axis] = Lerp(node.fromValue, node.toValue, eased);
                object->transform().SetPosition(position);
            }
            break;
        case TweenKind::Value:
            if (node.setter && (!node.hasTarget || node.target))
                node.setter(Lerp(node.fromValue, node.toValue, eased));
            break;
        case TweenKind::Sequence:
            break;
    }
}

void TweenManager::ApplySequence(TweenNode& node, TweenNode& root, std::int64_t loop, double within) {
    const bool forward = IsForward(node, loop);
    // A backward round runs the same timeline from its end: 1 s into a round of 4 s is position 3.
    const double position = forward ? within : node.duration - within;
    // Items not reached yet in this round go back to their start, latest first, so that the
    // earliest of them wins where they share a value; then the reached ones play in order and
    // the latest started wins.
    for (std::size_t i = node.entries.size(); i-- > 0;) {
        const SequenceEntry& entry = node.entries[i];
        if (entry.child == kNone || position >= entry.start) continue;
        TweenNode& child = At(entry.child);
        if (!child.started || child.lastLocal == kAtStart) continue;
        child.lastLocal = kAtStart;
        ResetToStart(child);
    }
    if (root.abort) return;  // a setter may have killed it
    for (std::size_t i = 0; i < node.entries.size(); ++i) {
        SequenceEntry& entry = node.entries[i];
        if (position < entry.start) continue;
        if (entry.kind == SequenceEntry::Kind::Callback) {
            // Callbacks run in forward rounds, once per pass. The flag is set before the call and
            // cleared by ResetPass.
            if (!forward || entry.fired) continue;
            entry.fired = true;
            if (entry.callback) entry.callback();
            if (root.abort) return;
            continue;
        }
        if (entry.child == kNone) continue;
        TweenNode& child = At(entry.child);
        // Capped at the child's length, so a finished child keeps getting the same time and the
        // next line skips it: with start 1 and length 2, position 5 gives 2, not 4.
        const double local = std::min(position - entry.start, entry.length);
        if (local == child.lastLocal) continue;  // settled: leave what others set since
        child.lastLocal = local;
        const bool done = Evaluate(child, root, local);
        if (root.abort) return;
        if (done && forward && !child.completedPass) {
            child.completedPass = true;
            if (child.onComplete) child.onComplete();
            if (root.abort) return;
        }
    }
}

// Goes through nested items latest first, by the same rule as ApplySequence. A tween that has not
// started has no captured value to return to and is left alone.
void TweenManager::ResetToStart(TweenNode& node) {
    if (!node.started) return;
    if (node.kind != TweenKind::Sequence) {
        ApplyLeaf(node, 0, 0);
        return;
    }
    for (std::size_t i = node.entries.size(); i-- > 0;) {
        if (node.entries[i].child != kNone) ResetToStart(At(node.entries[i].child));
    }
}

// Clears the progress of one pass so that callbacks and completions can run again. `started` and
// the captured values stay. A lastLocal of -1 differs from kAtStart, so the next ApplySequence
// puts children not reached yet back to their start.
void TweenManager::ResetPass(TweenNode& node) {
    for (SequenceEntry& entry : node.entries) {
        entry.fired = false;
        if (entry.child == kNone) continue;
        TweenNode& child = At(entry.child);
        child.completedPass = false;
        child.lastLocal = -1;
        child.lastLoop = -1;
        if (child.kind == TweenKind::Sequence) ResetPass(child);
    }
}

// ---- kills ----------------------------------------------------------------------------------

void TweenManager::KillNode(TweenNode& root, bool complete) {
    // Also covers a callback that kills the tween again while it completes.
    if (root.killed) return;
    root.killed = true;
    dirty_ = true;
    if (root.busy) {  // its own callback: let its update stop, then complete there
        root.abort = true;
        root.completePending = complete;
        return;
    }
    if (complete) Complete(root);
}

// Jumps to the end of the last round and runs OnComplete. A tween still waiting in its delay is
// captured first, since its start value is needed even for the jump.
void TweenManager::Complete(TweenNode& root) {
    if (!TargetsAlive(root)) return;
    if (!root.started) {
        root.started = true;
        Capture(root);
    }
    root.busy = true;
    // With 3 loops this is round 2. A Yoyo tween with 2 loops ends on backward round 1, so
    // completing it lands on its start value. An endless tween has no last round and completes its
    // first.
    const std::int64_t lastRound = root.loops == kInfiniteLoops ? 0 : root.loops - 1;
    Step(root, root, lastRound, root.duration);
    root.busy = false;
    if (root.onComplete) root.onComplete();
}

void TweenManager::Kill(TweenId id, bool complete) {
    if (!Find(id)) return;
    KillNode(At(RootOf(id.index)), complete);
}

int TweenManager::Kill(const Object* target, bool complete) {
    // Null would otherwise match tweens whose target is already gone.
    if (!target) return 0;
    int killed = 0;
    const std::size_t count = active_.size();  // completions may create tweens: not those
    for (std::size_t i = 0; i < count; ++i) {
        TweenNode& node = At(active_[i]);
        if (!node.inUse || node.killed || node.parent != kNone || !Involves(node, target)) continue;
        KillNode(node, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    const std::size_t count = active_.size();
    // The count was taken before any callback ran, so tweens created by completions survive and
    // cannot keep this loop going.
    for (std::size_t i = 0; i < count; ++i) {
        TweenNode& node = At(active_[i]);
        if (!node.inUse || node.killed || node.parent != kNone) continue;
        KillNode(node, complete);
        ++killed;
    }
    return killed;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    // Until Compact runs, the list may still hold ended tweens and children moved into a sequence;
    // the test below filters them out.
    for (std::uint32_t index : active_) {
        const TweenNode& node = At(index);
        if (node.inUse && !node.killed && node.parent == kNone && Involves(node, target)) return true;
    }
    return false;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    for (std::uint32_t index : active_) {
        const TweenNode& node = At(index);
        // The condition adds 0 or 1. Children are left out, so a sequence counts as one however
        // many tweens it holds.
        count += node.inUse && !node.killed && node.parent == kNone;
    }
    return count;
}

}  // namespace luvora
