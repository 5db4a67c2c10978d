// Drag plans written as scripts read back to the same plan; other scripts are not plans.
#include "game/autoplay/DragPlan.h"

#include <gtest/gtest.h>

namespace luvora::autoplay {
namespace {

TEST(DragPlan, AWrittenScriptReadsBackToThePlan) {
    DragPlan plan;
    for (int side = 0; side < kSides; ++side) plan.drags.push_back({100 + 317 * side, side});
    const InputScript script = ToInputScript(plan);
    ASSERT_EQ(script.events.size(), plan.drags.size() * (kDragMoves + 2));
    // Every drag is down, moves, up, and over before the next one starts.
    EXPECT_EQ(script.events[0].kind, InputEventKind::Down);
    EXPECT_EQ(script.events[kDragMoves + 1].kind, InputEventKind::Up);
    EXPECT_LT(script.events[kDragMoves + 1].time, script.events[kDragMoves + 2].time);
    // Right is +x, up is +y on the screen.
    EXPECT_EQ(script.events[3 * (kDragMoves + 2) - 1].position, kDragStart + glm::vec2(140, 0));
    EXPECT_EQ(script.events[kDragMoves + 1].position, kDragStart + glm::vec2(0, 140));

    InputScript read;
    ASSERT_EQ(InputScript::Parse(script.ToText(), "plan.jsonl", read).Reason(), "");
    EXPECT_EQ(read.events, script.events);
    EXPECT_EQ(read.frameSeconds, script.frameSeconds);
    EXPECT_EQ(DragPlanFromScript(read), plan);
}

TEST(DragPlan, OnlyScriptsOfSingleFingerDragsArePlans) {
    InputScript tilt;
    tilt.events.push_back({1.0, InputEventKind::Gravity, 0, {}, {0.2f, 0.0f, -0.98f}, {}});
    EXPECT_EQ(DragPlanFromScript(tilt), std::nullopt);

    InputScript unfinished = ToInputScript({{{100, 2}}});
    unfinished.events.pop_back();  // never lifted
    EXPECT_EQ(DragPlanFromScript(unfinished), std::nullopt);

    InputScript second = ToInputScript({{{100, 2}}});
    for (InputEvent& event : second.events) event.finger = 1;
    EXPECT_EQ(DragPlanFromScript(second), std::nullopt);

    EXPECT_EQ(DragPlanFromScript(InputScript{}), DragPlan{});
}

}  // namespace
}  // namespace luvora::autoplay
