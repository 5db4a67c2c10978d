// Sequence handles: forward their items to the manager that owns the sequence.
#include "engine/tween/TweenSequence.h"

#include <utility>

namespace luvora {

// Passes ids, not records, to the manager, which ignores the call if either tween has ended. A
// handle without a manager does nothing, and returning the handle itself lets calls be chained.
TweenSequence& TweenSequence::Append(const Tween& tween) {
    if (manager()) manager()->AddToSequence(id(), SequenceEntry::Kind::Append, tween.id(), 0, {});
    return *this;
}

TweenSequence& TweenSequence::Append(const TweenSequence& sequence) {
    if (manager()) manager()->AddToSequence(id(), SequenceEntry::Kind::Append, sequence.id(), 0, {});
    return *this;
}

// Starts the tween together with the item appended or joined last, not after it.
TweenSequence& TweenSequence::Join(const Tween& tween) {
    if (manager()) manager()->AddToSequence(id(), SequenceEntry::Kind::Join, tween.id(), 0, {});
    return *this;
}

TweenSequence& TweenSequence::Join(const TweenSequence& sequence) {
    if (manager()) manager()->AddToSequence(id(), SequenceEntry::Kind::Join, sequence.id(), 0, {});
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (manager())
        manager()->AddToSequence(id(), SequenceEntry::Kind::Interval, {}, seconds > 0 ? seconds : 0.0, {});
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    if (manager()) manager()->AddToSequence(id(), SequenceEntry::Kind::Callback, {}, 0, std::move(callback));
    return *this;
}

// Sets the target of the sequence itself; its children keep theirs. Destroying this object then
// ends the whole sequence, and null stops the watching.
TweenSequence& TweenSequence::SetTarget(Object* target) {
    if (TweenNode* node = Node()) {
        node->target.Reset(target);
        node->hasTarget = target != nullptr;
    }
    return *this;
}

}  // namespace luvora
