// The menu's display settings: each change is kept in settings.json and handed to the window;
// what the window cannot change while running is marked as applying at the next start.
#include "engine/Application.h"
#include "engine/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menus/DisplaySettingsUI.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

/// A window that takes everything but the anti-aliasing while running, and notes what it got.
class FakeWindow : public ApplicationBackend {
public:
    DisplayApplied ApplyDisplay(const DisplaySettings& settings) override {
        applied.push_back(settings);
        DisplayApplied result;
        if (settings.msaaSamples != startedSamples) {
            result.now = false;
            result.atNextStart = "anti-aliasing";
        }
        return result;
    }
    int startedSamples = -1;
    std::vector<DisplaySettings> applied;
};

class DisplayPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
        game.engine().app().backend = &window;
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(0).Problem(), std::nullopt);
        game.RunFrames(3, 0.1);
    }
    void TearDown() override { game.engine().app().backend = nullptr; }
    GameObject* Find(const std::string& path) {
        GameObject* object = game.activeScene().Find("UI/DisplayPanel/Box/" + path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    void Click(const std::string& path) { Find(path)->GetComponent<Button>()->onClick.Raise(); }
    std::string Shown(const std::string& path) { return Find(path)->GetComponent<Text>()->text; }
    DisplaySettings Saved() {
        return DisplaySettings::Read(SettingsStore(game.dataPath() + "/settings.json"));
    }

    HeadlessGame game;
    FakeWindow window;
};

TEST_F(DisplayPanel, ShowsTheDisplayInEffectAndKeepsAndAppliesEachChange) {
    EXPECT_EQ(Shown("Size"), "1280x720");
    EXPECT_EQ(Shown("Msaa"), "Auto");
    EXPECT_EQ(Shown("FrameCap"), "None");
    EXPECT_TRUE(Find("Vsync")->GetComponent<Toggle>()->isOn());

    Click("SizeUp");
    Find("FullScreen")->GetComponent<Toggle>()->SetIsOn(true);  // as a tap does
    Find("Vsync")->GetComponent<Toggle>()->SetIsOn(false);
    Click("FrameCapUp");
    Click("FrameCapUp");
    EXPECT_EQ(Shown("Size"), "1600x900");
    EXPECT_EQ(Shown("FrameCap"), "60");
    EXPECT_EQ(Shown("Note"), "");  // all of it took effect at once

    DisplaySettings expected;
    expected.width = 1600;
    expected.height = 900;
    expected.fullScreen = true;
    expected.vsync = false;
    expected.frameCap = 60;
    EXPECT_EQ(Saved(), expected);
    ASSERT_FALSE(window.applied.empty());
    EXPECT_EQ(window.applied.back(), expected);
    EXPECT_EQ(Application::display(), expected);
    EXPECT_EQ(window.applied.size(), 5u);  // one per change
}

TEST_F(DisplayPanel, AntiAliasingIsKeptAndAppliesAtTheNextStart) {
    Click("MsaaUp");  // Auto -> Off
    Click("MsaaUp");  // -> 2x
    EXPECT_EQ(Shown("Msaa"), "2x");
    EXPECT_EQ(Shown("Note"), "Anti-aliasing applies at next start");
    EXPECT_EQ(Saved().msaaSamples, 2);
    Click("MsaaDown");
    Click("MsaaDown");  // back to what the window started with
    Click("MsaaDown");  // the first choice stays the first
    EXPECT_EQ(Shown("Msaa"), "Auto");
    EXPECT_EQ(Shown("Note"), "");
}

TEST_F(DisplayPanel, SizesStopAtTheEndsOfTheList) {
    for (int i = 0; i < 8; ++i) Click("SizeUp");
    EXPECT_EQ(Shown("Size"), "2560x1440");
    for (int i = 0; i < 8; ++i) Click("SizeDown");
    EXPECT_EQ(Shown("Size"), "960x540");
    EXPECT_EQ(Saved().width, 960);
}

}  // namespace
}  // namespace luvora
