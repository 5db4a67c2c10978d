// Writing drags as timed touches and reading them back.
#include "game/autoplay/DragPlan.h"

#include "engine/Assert.h"

#include <cmath>

namespace luvora::autoplay {

namespace {

/// One move's step on the screen toward `side`: whole pixels, so that the drag's direction is
/// exactly a multiple of 45 degrees (14 px along an axis, 10+10 px on a diagonal).
glm::vec2 StepToward(int side) {
    static constexpr glm::vec2 kSteps[kSides] = {{0, 14},  {10, 10},   {14, 0},  {10, -10},
                                                 {0, -14}, {-10, -10}, {-14, 0}, {-10, 10}};
    return kSteps[((side % kSides) + kSides) % kSides];
}

InputEvent Touch(int ms, InputEventKind kind, glm::vec2 position) {
    InputEvent event;
    event.time = static_cast<double>(ms) / 1000.0;  // six decimals in the file read back exactly
    event.kind = kind;
    event.finger = 0;
    event.position = position;
    return event;
}

}  // namespace

int SideOfDegrees(float degrees) {
    const int side = static_cast<int>(std::lround(degrees / 45.0f));
    return ((side % kSides) + kSides) % kSides;
}

InputScript ToInputScript(const DragPlan& plan, double frameSeconds) {
    InputScript script;
    script.frameSeconds = frameSeconds;
    [[maybe_unused]] int lastLiftMs = 0;
    for (const Drag& drag : plan.drags) {
        // One finger: a drag that starts before the last one lifted would send time backwards.
        LUVORA_ASSERT(drag.atMs >= lastLiftMs, "drags of a plan overlap or are out of order");
        lastLiftMs = drag.atMs + kLiftMs;
        const glm::vec2 step = StepToward(drag.side);
        script.events.push_back(Touch(drag.atMs, InputEventKind::Down, kDragStart));
        for (int i = 1; i <= kDragMoves; ++i) {
            script.events.push_back(Touch(drag.atMs + i * kMoveMs, InputEventKind::Move,
                                          kDragStart + step * static_cast<float>(i)));
        }
        script.events.push_back(Touch(drag.atMs + kLiftMs, InputEventKind::Up,
                                      kDragStart + step * static_cast<float>(kDragMoves)));
    }
    return script;
}

std::optional<DragPlan> DragPlanFromScript(const InputScript& script) {
    DragPlan plan;
    std::optional<InputEvent> down;
    for (const InputEvent& event : script.events) {
        if (event.finger != 0) return std::nullopt;
        switch (event.kind) {
            case InputEventKind::Down:
                if (down) return std::nullopt;
                down = event;
                break;
            case InputEventKind::Move:
                if (!down) return std::nullopt;
                break;
            case InputEventKind::Up: {
                if (!down) return std::nullopt;
                const glm::vec2 d = event.position - down->position;
                if (glm::length(d) < 1.0f) return std::nullopt;
                const float degrees = std::atan2(d.x, d.y) * 57.29578f;
                plan.drags.push_back(
                    {static_cast<int>(std::lround(down->time * 1000.0)), SideOfDegrees(degrees)});
                down.reset();
                break;
            }
            default:
                return std::nullopt;
        }
    }
    if (down) return std::nullopt;
    return plan;
}

}  // namespace luvora::autoplay
