// Finger bookkeeping between frames and the phase of each finger in a frame.
#include "engine/input/TouchTracker.h"

#include <algorithm>

namespace luvora {

// Turns finger events that arrive between frames into one list of touches per frame. Down, Move,
// Up and CancelAll only update the entries in fingers_; BeginFrame reads them, rebuilds touches_
// and marks what has been reported. An entry is erased one BeginFrame after its end was reported.
const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Cancelled: return "Cancelled";
    }
    return "?";
}

TouchTracker::Finger* TouchTracker::Find(int fingerId) {
    for (Finger& f : fingers_) {
        // A lifted finger no longer matches, so a new press with its id before the next frame
        // starts a second entry and the pending end is still reported.
        if (f.id == fingerId && !f.released && !f.finished) return &f;
    }
    return nullptr;
}

const TouchTracker::Finger* TouchTracker::Find(int fingerId) const {
    return const_cast<TouchTracker*>(this)->Find(fingerId);
}

bool TouchTracker::IsDown(int fingerId) const { return Find(fingerId) != nullptr; }

int TouchTracker::FreeId() const {
    for (int id = 0;; ++id) {
        // Lifted fingers count until they are erased: with ids 0 and 2 listed the answer is 1,
        // even if 0 is already up.
        const bool used = std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
        if (!used) return id;
    }
}

void TouchTracker::Down(int fingerId, glm::vec2 position) {
    if (Finger* existing = Find(fingerId)) {
        // A second press without a release (lost event): treat it as a move.
        existing->position = position;
        return;
    }
    Finger finger;
    finger.id = fingerId;
    finger.position = position;
    finger.reported = position;
    fingers_.push_back(finger);
}

void TouchTracker::Move(int fingerId, glm::vec2 position) {
    if (Finger* finger = Find(fingerId)) finger->position = position;
}

void TouchTracker::Up(int fingerId, glm::vec2 position) {
    if (Finger* finger = Find(fingerId)) {
        finger->position = position;
        finger->released = true;
    }
}

void TouchTracker::CancelAll() {
    for (Finger& f : fingers_) {
        // A finger already lifted keeps its normal end.
        if (!f.released && !f.finished) {
            f.released = true;
            f.cancelled = true;
        }
    }
}

void TouchTracker::BeginFrame(float seconds) {
    std::erase_if(fingers_, [](const Finger& f) { return f.finished; });
    touches_.clear();
    for (Finger& f : fingers_) {
        Touch touch;
        touch.fingerId = f.id;
        touch.position = f.position;
        touch.deltaPosition = f.position - f.reported;
        touch.deltaTime = seconds;
        // Tested before the release, so a tap within one frame gives Began now and its end in the
        // next frame.
        if (!f.beganReported) {
            touch.phase = TouchPhase::Began;
            // Movement before the first report is left out: down at x 100, then moved to 130,
            // gives position 130 and delta 0.
            touch.deltaPosition = glm::vec2(0.0f);
            f.beganReported = true;
        } else if (f.released) {
            touch.phase = f.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
            f.finished = true;
        } else {
            touch.phase = f.position != f.reported ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        f.reported = f.position;
        touches_.push_back(touch);
    }
}

}  // namespace luvora
