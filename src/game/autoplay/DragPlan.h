// A sequence of drags as the autoplayer plans them, and the input script that performs them.
#pragma once

#include "engine/input/InputScript.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace luvora::autoplay {

/// The eight sides a drag can pick: side i is 45·i degrees from world +z toward +x, so 0 drags
/// up (+z), 2 right (+x), 4 down (where every level starts) and 6 left.
inline constexpr int kSides = 8;
/// The side the gravity changer stands on when a level begins (180 degrees).
inline constexpr int kStartSide = 4;

/// One drag: the finger goes down at `atMs` (milliseconds on the frame clock since the level
/// started) and is dragged toward `side`.
struct Drag {
    int atMs = 0;
    int side = 0;
    bool operator==(const Drag&) const = default;
};

/// Drags in time order, at least kDragSpacingMs apart.
struct DragPlan {
    std::vector<Drag> drags;
    bool operator==(const DragPlan&) const = default;
    /// The side the gravity changer ends on.
    int finalSide() const { return drags.empty() ? kStartSide : drags.back().side; }
};

/// A drag is a touch-down at the screen centre, kDragMoves moves kMoveMs apart that carry the
/// finger about 140 pixels, and the lift kLiftMs after the touch-down.
inline constexpr int kDragMoves = 10;
inline constexpr int kMoveMs = 20;
inline constexpr int kLiftMs = 250;
/// The shortest time from one touch-down to the next: the previous finger is up by then.
inline constexpr int kDragSpacingMs = 300;
/// Where every drag starts: the centre of the 1280x720 screen the headless game reports.
inline constexpr glm::vec2 kDragStart{640.0f, 360.0f};
/// The default frame clock of a plan's script.
inline constexpr double kPlanFrameSeconds = 1.0 / 60.0;

/// Degrees of `side` from +z toward +x.
inline float SideDegrees(int side) {
    return 45.0f * static_cast<float>(side);
}
/// The side nearest to `degrees`.
int SideOfDegrees(float degrees);

/// The touches that perform `plan` (finger 0, pixels with y up) on a `frameSeconds` clock.
InputScript ToInputScript(const DragPlan& plan, double frameSeconds = kPlanFrameSeconds);
/// The plan behind a script of drags as ToInputScript writes them (a down, moves away from it,
/// an up, for finger 0); none for any other script.
std::optional<DragPlan> DragPlanFromScript(const InputScript& script);

}  // namespace luvora::autoplay
