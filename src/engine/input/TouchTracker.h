// Turns finger events (down, move, up, cancel) into per-frame touches with phases.
#pragma once

#include "engine/input/Touch.h"

#include <vector>

namespace luvora {

/// Collects finger events between frames and reports each finger once per frame with its
/// phase. A finger that goes down and up within one frame is still seen as Began, then as
/// Ended in the next frame, so no tap is lost.
class TouchTracker {
public:
    void Down(int fingerId, glm::vec2 position);
    void Move(int fingerId, glm::vec2 position);
    void Up(int fingerId, glm::vec2 position);
    /// Every finger down is cancelled (reported as Cancelled in the next frame).
    void CancelAll();
    /// The smallest id not used by a finger that is down or still to be reported.
    int FreeId() const;
    bool IsDown(int fingerId) const;

    /// Starts a frame that took `seconds`: fingers lifted last frame are dropped, then every
    /// finger gets its phase. Allocation-free once the lists have grown.
    void BeginFrame(float seconds);
    /// This frame's touches, in the order the fingers went down.
    const std::vector<Touch>& touches() const { return touches_; }

private:
    struct Finger {
        int id = 0;
        glm::vec2 position{0.0f};
        glm::vec2 reported{0.0f};  // position of the last frame
        bool beganReported = false;
        bool released = false;     // lifted; Ended comes next
        bool cancelled = false;
        bool finished = false;     // Ended/Cancelled reported; dropped next frame
    };
    Finger* Find(int fingerId);
    const Finger* Find(int fingerId) const;

    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
};

}  // namespace luvora
