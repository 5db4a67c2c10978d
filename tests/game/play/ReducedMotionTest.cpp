// Reduced motion: the camera never shakes, nothing bounces and panels change at once.
#include "engine/Accessibility.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/menus/UiAnimation.h"
#include "game/play/Camerashake.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <functional>

namespace luvora {
namespace {

using testing::HeadlessGame;

/// The objects a motion acts on: a camera with its shake, a panel and the menu's animations.
struct Stage {
    GameObject* camera = nullptr;
    GameObject* panel = nullptr;
    UiAnimation* animation = nullptr;
};

struct MotionCase {
    const char* label;
    std::function<void(Stage&)> start;
    std::function<bool(const Stage&)> settled;  ///< where the motion ends
};

// Positions and scales pass through float arithmetic, so a distance under 0.0001 counts as arrived
// instead of exact equality.
bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::length(a - b) < 1e-4f;
}

// Each row pairs a start with a check of its end state. The check must be false while the motion
// plays, otherwise the unreduced run of the test fails.
const MotionCase kMotions[] = {
    {"camera shake", [](Stage& s) { s.camera->GetComponent<Camerashake>()->Shake(0.3f, 0.5f); },
     [](const Stage& s) { return Near(s.camera->transform().localPosition(), glm::vec3(0, 0, -5)); }},
    {"panel pops open", [](Stage& s) { s.animation->_PopOut(s.panel); },
     [](const Stage& s) {
         // The scale alone would not show that the panel opened, since the stage starts with it
         // inactive.
         return s.panel->activeSelf() && Near(s.panel->transform().localScale(), glm::vec3(1));
     }},
    {"panel pops shut",
     [](Stage& s) {
         // The stage leaves the panel inactive, which is also this motion's end state, so it has
         // to be opened first or the check would hold before anything moved.
         s.panel->SetActive(true);
         s.animation->_PopIm(s.panel);
     },
     [](const Stage& s) { return !s.panel->activeSelf(); }},
    {"button bounce", [](Stage& s) { s.animation->_ButtonPopUp(s.panel); },
     [](const Stage& s) { return Near(s.panel->transform().localScale(), glm::vec3(1)); }},
    {"punch", [](Stage& s) { Tweens::PunchScale(s.panel->transform(), glm::vec3(0.2f), 0.5f); },
     [](const Stage& s) { return Near(s.panel->transform().localScale(), glm::vec3(1)); }},
};

class ReducedMotion : public ::testing::TestWithParam<MotionCase> {
protected:
    /// Starts the motion and tells whether it has already ended three frames (0.06 s) later.
    bool SettledSoon(bool reduced) {
        // Each call builds its own game, so the normal and the reduced run share no objects. The
        // game must exist before the setting is written, because the value goes into that engine's
        // settings store.
        HeadlessGame game;
        Accessibility::Set(Accessibility::kReducedMotionKey, reduced);
        Stage stage;
        game.LoadScene([&](Scene& scene) {
            stage.camera = scene.CreateObject("Camera");
            // This is the rest position that the camera shake row compares against, so the two
            // must change together.
            stage.camera->transform().SetLocalPosition(glm::vec3(0, 0, -5));
            stage.camera->AddComponent<Camerashake>();
            GameObject* ui = scene.CreateObject("UI");
            stage.animation = ui->AddComponent<UiAnimation>();
            stage.panel = scene.CreateObject("Panel", ui);
            stage.panel->SetActive(false);
        });
        game.RunFrames(1);
        GetParam().start(stage);
        game.RunFrames(3);
        return GetParam().settled(stage);
    }
};

// The first run proves that the motion normally outlasts 0.06 s. Without it, a motion that is
// merely short, or that never starts, could pass the second.
TEST_P(ReducedMotion, EndsAtOnceWhenChosenAndPlaysOtherwise) {
    EXPECT_FALSE(SettledSoon(false)) << "the motion should still be playing";
    EXPECT_TRUE(SettledSoon(true)) << "reduced motion should end it at once";
}

INSTANTIATE_TEST_SUITE_P(Motions, ReducedMotion, ::testing::ValuesIn(kMotions),
                         cases::NamedBy([](const MotionCase& c) { return c.label; }));

TEST(ReducedMotionSetting, IsKeptInTheSettingsStoreAndOffForANewPlayer) {
    HeadlessGame game;
    EXPECT_FALSE(Accessibility::reducedMotion());
    Accessibility::Set(Accessibility::kReducedMotionKey, true);
    // Reads the raw store rather than the accessor, which pins the key and the text "1" that
    // stands for true.
    EXPECT_EQ(game.engine().settings().GetString("ReducedMotion"), "1");
    EXPECT_TRUE(Accessibility::reducedMotion());
}

}  // namespace
}  // namespace luvora
