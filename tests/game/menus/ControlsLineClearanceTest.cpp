// The desktop draws a line of the controls in the bottom-left corner of every screen. Buttons the
// player needs must stay clear of it in any window shape: 4:3 and portrait windows are the tight
// ones, where the line reaches under the centre of the screen.
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace luvora {
namespace {

using testing::HeadlessGame;

/// The corner the controls line takes on a screen of `size` pixels, y down: two lines of text at
/// 2.2% of the height (13 pixels at least), about 28 ems wide, 12 pixels from the edges and a
/// padding of 8 and 5 around the text. A little larger than drawn, so a button that only just
/// clears it still has a gap.
UiRect ControlsLineCorner(glm::vec2 size) {
    const float pixels = std::max(13.0f, size.y * 0.022f);
    const glm::vec2 extent(28.0f * pixels + 20.0f, 2.6f * pixels + 17.0f);
    return UiRect{glm::vec2(0.0f, size.y - extent.y), extent};
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.position.x < b.max().x && b.position.x < a.max().x && a.position.y < b.max().y &&
           b.position.y < a.max().y;
}

struct ScreenCase {
    const char* scene;
    int width;
    int height;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) {
    *out << screen.scene << " at " << screen.width << "x" << screen.height;
}

std::string CaseName(const ::testing::TestParamInfo<ScreenCase>& info) {
    return std::string(info.param.scene) + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

class ControlsLineClearance : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ControlsLineClearance, NoButtonOnTheFirstScreenIsUnderTheControlsLine) {
    const ScreenCase& screen = GetParam();
    HeadlessGame game;
    ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
    const int index = game.engine().scenes().GetBuildIndexByName(screen.scene);
    ASSERT_GE(index, 0) << screen.scene;
    ASSERT_EQ(game.engine().scenes().LoadSceneNow(index).Problem(), std::nullopt);
    game.RunFrames(30, 0.1);

    const glm::vec2 size(static_cast<float>(screen.width), static_cast<float>(screen.height));
    const UiRect corner = ControlsLineCorner(size);
    int buttons = 0;
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        if (UiLayout::RootCanvas(canvas->gameObject()) != canvas) continue;  // laid out with its root
        std::vector<WidgetPlacement> placed;
        UiLayout::LayoutCanvas(*canvas, size, placed);
        for (const WidgetPlacement& widget : placed) {
            if (!widget.object->GetComponent<Button>() || widget.alpha <= 0.0f) continue;
            ++buttons;
            EXPECT_FALSE(Overlap(widget.rect, corner))
                << widget.object->name << " at (" << widget.rect.position.x << ", " << widget.rect.position.y
                << ") size " << widget.rect.size.x << "x" << widget.rect.size.y;
        }
    }
    EXPECT_GT(buttons, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlsLineClearance,
                         ::testing::Values(ScreenCase{"MainMenu", 800, 600}, ScreenCase{"MainMenu", 600, 800},
                                           ScreenCase{"Leaderboard", 1280, 720},
                                           ScreenCase{"Leaderboard", 800, 600},
                                           ScreenCase{"Leaderboard", 600, 800},
                                           ScreenCase{"Level_01", 800, 600}),
                         CaseName);

}  // namespace
}  // namespace luvora
