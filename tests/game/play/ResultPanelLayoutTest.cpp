// The pause and result panels of a level and of the endless mode, laid out as a player sees them:
// every line and button inside its panel, and no button drawn over a line or another button.
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayout.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>

namespace luvora {
namespace {

using testing::HeadlessGame;

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.position.x < b.max().x && b.position.x < a.max().x && a.position.y < b.max().y &&
           b.position.y < a.max().y;
}

bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
           inner.max().x <= outer.max().x && inner.max().y <= outer.max().y;
}

/// Opens `panel` of `scene` on a 1280x720 screen and checks its children's places.
void ExpectTidyPanel(const std::string& scene, const std::string& panel) {
    SCOPED_TRACE(scene + " " + panel);
    HeadlessGame game;
    ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
    ASSERT_EQ(
        game.engine().scenes().LoadSceneNow(game.engine().scenes().GetBuildIndexByName(scene)).Problem(),
        std::nullopt);
    game.RunFrames(2, 0.02);
    GameObject* box = game.activeScene().Find(panel);
    ASSERT_NE(box, nullptr);
    box->SetActive(true);
    // As the panel stands once its pop-in has grown it (the pause box pops in with its backdrop).
    box->transform().SetLocalScale(glm::vec3(1.0f));
    if (Transform* backdrop = box->transform().parent()) backdrop->SetLocalScale(glm::vec3(1.0f));

    const glm::vec2 screen(1280.0f, 720.0f);
    const auto outer = UiLayout::ComputeCanvasRect(*box, screen);
    ASSERT_TRUE(outer);
    for (const auto& child : box->children()) {
        if (!child->activeSelf()) continue;
        const auto rect = UiLayout::ComputeCanvasRect(*child, screen);
        ASSERT_TRUE(rect) << child->name;
        EXPECT_TRUE(Inside(*rect, *outer)) << child->name << " reaches out of the panel";
        if (!child->GetComponent<Button>()) continue;
        for (const auto& other : box->children()) {
            if (other == child || !other->activeSelf()) continue;
            const auto otherRect = UiLayout::ComputeCanvasRect(*other, screen);
            EXPECT_FALSE(otherRect && Overlap(*rect, *otherRect)) << child->name << " covers " << other->name;
        }
    }
}

TEST(ResultPanelLayout, EveryLineAndButtonHasItsOwnPlaceInThePanel) {
    for (const char* scene : {"Level_01", "Endless"})
        for (const char* panel : {"UI/PausePanel/Box", "UI/NormalWin", "UI/ExclusiveWin", "UI/Lose"})
            ExpectTidyPanel(scene, panel);
}

}  // namespace
}  // namespace luvora
