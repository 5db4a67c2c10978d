// Frame edges of keys, and fingers that begin on the UI staying away from gameplay.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

TEST(InputState, KeyTappedBetweenFramesIsDownForOneFrame) {
    InputState input;
    input.SetKey(Key::Escape, true);
    input.SetKey(Key::Escape, false);
    input.SetMenuAction(MenuAction::Back, true);
    input.SetMenuAction(MenuAction::Back, false);
    input.BeginFrame(0.016f);
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetMenuActionDown(MenuAction::Back));
    input.BeginFrame(0.016f);
    EXPECT_FALSE(input.GetKey(Key::Escape));
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.GetMenuActionDown(MenuAction::Back));
}

TEST(InputState, FingerClaimedByTheUiNeverReachesGameplay) {
    InputState input;
    InputState* previous = Input::SetState(&input);
    input.fingers().Down(0, {10, 10});
    input.fingers().Down(1, {500, 500});
    input.BeginFrame(0.016f);
    input.ClaimForUi(0);  // began on a button
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.allTouches().size(), 2u);

    input.fingers().Move(0, {300, 300});  // dragging off the button keeps it the UI's
    input.BeginFrame(0.016f);
    EXPECT_EQ(Input::touchCount(), 1);
    input.fingers().Up(0, {300, 300});
    input.BeginFrame(0.016f);
    EXPECT_EQ(Input::touchCount(), 1);  // not even its end
    input.BeginFrame(0.016f);

    input.fingers().Down(input.fingers().FreeId(), {20, 20});  // the id is free again, and unclaimed
    input.BeginFrame(0.016f);
    EXPECT_EQ(Input::touchCount(), 2);
    Input::SetState(previous);
}

TEST(Input, GyroscopeReadsZeroUntilSwitchedOn) {
    InputState input;
    InputState* previous = Input::SetState(&input);
    input.SetGravity({0.2f, 0.1f, -0.97f});
    EXPECT_EQ(Input::gyroGravity(), glm::vec3(0.0f));
    Input::SetGyroEnabled(true);
    EXPECT_EQ(Input::gyroGravity(), glm::vec3(0.2f, 0.1f, -0.97f));
    EXPECT_EQ(Input::acceleration(), glm::vec3(0, 0, -1));
    Input::SetState(previous);
}

}  // namespace
}  // namespace luvora
