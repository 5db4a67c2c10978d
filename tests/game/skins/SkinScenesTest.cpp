// The shop and the skins in the shipped scenes: a skin bought in the menu shows on the balls,
// the walls and the backdrop of the levels and of the endless mode.
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "game/levels/Maze.h"
#include "game/profile/SaveManager.h"
#include "game/shop/BallShop.h"
#include "game/shop/ShopUI.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Plays the shipped scenes through the headless engine and checks the skins by the names of the
// materials on objects found by path. The skin tests open the menu (build index 0) first, because
// choosing needs the live profile, then save a choice and open the endless mode (1) or a level
// (2). The save has to come before the second scene opens, since the appliers there reload the
// profile from its file. Video skins need further frames until a decoded picture arrives.
class SkinScenes : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without the build list.
    void SetUp() override { ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk()); }
    void Open(int buildIndex) {
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(buildIndex).Problem(), std::nullopt);
        game.RunFrames(2, 0.1);
    }
    /// Chooses skins in the profile the way the shop does: owned, selected, saved.
    void Choose(std::int32_t ball, std::int32_t maze, std::int32_t background) {
        SaveManager* profile = SaveManager::instance.Get();
        ASSERT_NE(profile, nullptr);
        profile->CurrentSelectedBall = ball;
        profile->CurrentSelectedMaze = maze;
        profile->CurrentSelectedBackground = background;
        profile->Save();
    }
    // A missing object fails the test, but a missing renderer or material only yields an empty
    // name. A check that a name does not end in some file therefore also passes for an object with
    // no material.
    std::string MaterialOf(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        if (!object) return "";
        auto* renderer = object->GetComponent<MeshRenderer>();
        return renderer && renderer->material ? renderer->material->name : "";
    }
    static bool EndsWith(const std::string& text, const std::string& end) {
        // The length test must come first: the sizes are unsigned, so subtracting the longer
        // ending from a shorter name would wrap to a huge offset and `compare` would throw.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    HeadlessGame game;
};

TEST_F(SkinScenes, TheMenuOpensTheShopOnTheBallTabWithTheFreeBallSelected) {
    Open(0);
    // Raising the event runs the button's handlers directly, with no pointer input or hit testing
    // involved.
    game.activeScene().Find("UI/Shop")->GetComponent<Button>()->onClick.Raise();
    game.RunFrames(5, 0.1);
    auto* tabs = game.activeScene().Find("UI/ShopPanel")->GetComponent<ShopUI>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->BallPanel->activeInHierarchy());
    EXPECT_FALSE(tabs->MazePanel->activeSelf());
    auto* balls = tabs->BallPanel->GetComponent<BallShop>();
    ASSERT_NE(balls, nullptr);
    EXPECT_GE(balls->Ball.size(), 10u);
    EXPECT_EQ(balls->CurrentBallIndex, 0);
    EXPECT_EQ(balls->Ball_Buy_SelectedButton->image()->sprite, balls->AlreadySelectedSprite);
    EXPECT_EQ(SaveManager::instance->BallPurchased->size(), balls->Ball.size());
    game.activeScene().Find("UI/ShopPanel/Tabs/Mazes")->GetComponent<Button>()->onClick.Raise();
    // No frame runs between the click and these checks, so switching tabs has to take effect
    // inside the click handler itself.
    EXPECT_TRUE(tabs->MazePanel->activeSelf());
    EXPECT_FALSE(tabs->BallPanel->activeSelf());
}

TEST_F(SkinScenes, ChosenSkinsShowInALevelAndTheFreeOnesKeepTheLevelsLook) {
    Open(0);
    const std::string ownBall = MaterialOf("BallParent/Ball1");
    Choose(5, 3, 2);  // glass ball, marble maze, sand backdrop
    Open(2);
    EXPECT_TRUE(EndsWith(MaterialOf("BallParent/Ball1"), "BallGlass.json"));
    EXPECT_TRUE(EndsWith(MaterialOf("Maze/Rim"), "MazeMarble.json"));
    EXPECT_FALSE(EndsWith(MaterialOf("Maze/Floor"), "MazeMarble.json"));
    EXPECT_TRUE(EndsWith(MaterialOf("Background/Ground"), "skins/Background.json"));

    // Going back to skin 0 and reopening the same level shows that the glass and marble do not
    // carry over from the previous visit.
    Choose(0, 0, 0);
    Open(2);
    EXPECT_TRUE(EndsWith(MaterialOf("BallParent/Ball1"), "BallOrange.json"));
    EXPECT_FALSE(EndsWith(MaterialOf("Maze/Rim"), "MazeMarble.json"));
}

TEST_F(SkinScenes, TheEndlessModePaintsTheShapeInPlay) {
    Open(0);
    Choose(6, 1, 0);  // chrome ball, wooden maze
    Open(1);
    auto* maze = game.activeScene().Find("MazeRings")->GetComponent<Maze>();
    // An empty wall list would let the loop below pass without checking anything.
    ASSERT_FALSE(maze->WallRenderers().empty());
    for (const auto& wall : maze->WallRenderers())
        EXPECT_TRUE(EndsWith(wall->material->name, "MazeWood.json"));
    // Balls are checked under both parents, those of the rings and those of the spinner, so the
    // applier must cover more than the group that belongs to the ring maze.
    EXPECT_TRUE(EndsWith(MaterialOf("BallsRings/Ball1"), "BallChrome.json"));
    EXPECT_TRUE(EndsWith(MaterialOf("BallsSpinner/Ball1"), "BallChrome.json"));
}

TEST_F(SkinScenes, AVideoBackdropPlaysInTheEndlessMode) {
    Open(0);
    Choose(0, 0, 6);
    Open(1);
    auto* player = game.activeScene().Find("Skins/BackgroundVideo")->GetComponent<VideoPlayer>();
    EXPECT_TRUE(player->isPlaying());
    // The player reports that it is playing before any picture is ready, so the test waits for a
    // texture of the expected width. Each check sleeps 5 ms of real time, because simulated frames
    // can pass faster than pictures are decoded.
    EXPECT_TRUE(game.RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return player->texture()->width == 512;
        },
        400));
    EXPECT_GT(player->time(), 0.0);
}

TEST_F(SkinScenes, AVideoSkinPlaysInALevel) {
    Open(0);
    // Each of the three selections is a video in its own list; the lists differ in length, so the
    // numbers differ too.
    Choose(10, 7, 5);
    Open(2);
    auto* player = game.activeScene().Find("Skins/BallVideo")->GetComponent<VideoPlayer>();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(EndsWith(MaterialOf("BallParent/Ball1"), "VideoBall.json"));
    EXPECT_TRUE(EndsWith(MaterialOf("Maze/Rim"), "VideoMaze.json"));
    EXPECT_TRUE(EndsWith(MaterialOf("Background/Ground"), "skins/Video.json"));
    auto* walls = game.activeScene().Find("Skins/MazeVideo")->GetComponent<VideoPlayer>();
    auto* renderer = game.activeScene().Find("Maze/Rim")->GetComponent<MeshRenderer>();
    // The walls show the clip's pictures once the decoder has the first one.
    EXPECT_TRUE(game.RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The texture is compared by pointer on every try, so the wait ends only when the wall
            // material shows the player's current texture and that texture has the clip's width.
            return renderer->material->mainTexture == walls->texture() && walls->texture()->width == 256;
        },
        400));
}

}  // namespace
}  // namespace luvora
