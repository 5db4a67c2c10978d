// The skin appliers: the selected skin on every ball, maze wall and backdrop surface, a video
// skin past the materials, the profile reloaded first, and selections no list covers.
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/levels/Maze.h"
#include "game/profile/SaveManager.h"
#include "game/skins/BackGroundSkinManager.h"
#include "game/skins/BallSkinManager.h"
#include "game/skins/MazeSkinManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <fstream>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Builds small headless scenes around the three skin appliers, runs one frame and checks which
// material each renderer ends up with. Selections share one index space: with four materials, 0 to
// 3 name a material, while 4 and 5 name a clip in a list padded with nulls. The ball cases mostly
// go through a struct whose constructor builds the scene, writes the save file and runs the frame,
// so their bodies hold little but checks. The maze and backdrop cases set the selection while the
// scene is being built, because the applier acts on the first frame.
std::shared_ptr<Material> Named(const std::string& name) {
    auto material = std::make_shared<Material>();
    material->name = name;
    return material;
}

std::vector<std::shared_ptr<Material>> FourMaterials() {
    return {Named("m0"), Named("m1"), Named("m2"), Named("m3")};
}

/// Clips at skin indexes 4 and 5, none below (those are materials).
std::vector<std::shared_ptr<VideoClip>> Videos() {
    return {nullptr,
            nullptr,
            nullptr,
            nullptr,
            std::make_shared<VideoClip>(VideoClip{"four.webm", "four"}),
            std::make_shared<VideoClip>(VideoClip{"five.webm", "five"})};
}

/// Two ball parents with two balls each, an empty parent between them, and a ball applier.
struct Balls {
    /// `saved`: the selection in the save file (none: no file); `inMemory`: the profile's.
    Balls(std::optional<std::int32_t> saved, std::int32_t inMemory) {
        game.LoadScene([&](Scene& scene) {
            profile = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            for (const char* name : {"ParentA", "Empty", "ParentB"}) {
                GameObject* parent = scene.CreateObject(name);
                parents.push_back(parent);
                // The childless parent still joins the list passed to the applier, between the two
                // full ones. An applier that stopped at the first parent without balls would leave
                // those of ParentB unpainted.
                if (std::string(name) == "Empty") continue;
                for (int i = 0; i < 2; ++i) {
                    auto* ball = scene.CreateObject("Ball", parent)->AddComponent<MeshRenderer>();
                    // All four balls share this one material object, so a later pointer comparison
                    // tells an untouched ball from one given a different material.
                    ball->material = original;
                    balls.push_back(ball);
                }
            }
            player = scene.CreateObject("Video")->AddComponent<VideoPlayer>();
            applier = scene.CreateObject("Skins")->AddComponent<BallSkinManager>();
            applier->BallsParent = {parents[0], parents[1], parents[2]};
            applier->Materials = FourMaterials();
            applier->Videos = Videos();
            applier->videoPlayer = player;
            applier->videoMaterial = video;
        });
        // The profile saves once it is awake; the applier reads the file on its first frame.
        if (saved) {
            // The file gets its value first and the profile in memory is overwritten afterwards,
            // so the two can differ. `Balls(3, 1)` leaves 3 in the file and 1 in memory, and only
            // a reload from the file can then produce m3.
            profile->CurrentSelectedBall = *saved;
            profile->Save();
        }
        profile->CurrentSelectedBall = inMemory;
        game.RunFrames(1);
    }

    // Declared first and so destroyed last: the raw pointers below name components in this game's
    // scene and are valid only while it keeps that scene loaded.
    HeadlessGame game;
    SaveManager* profile = nullptr;
    std::vector<Ref<GameObject>> parents;
    std::vector<MeshRenderer*> balls;
    // Default member initialisers run before the constructor body, so both materials already exist
    // when the scene builder hands them out.
    std::shared_ptr<Material> original = Named("own");
    std::shared_ptr<Material> video = Named("video");
    VideoPlayer* player = nullptr;
    BallSkinManager* applier = nullptr;
};

TEST(BallSkinManager, AMaterialSelectionGoesOnEveryBallOfEveryParent) {
    Balls b(2, 2);
    // With four materials this is 4, not 3: it is one past the last valid material index, and so
    // the first selection that can mean a video.
    EXPECT_EQ(b.applier->LastMaterialIndex, 4);
    for (MeshRenderer* ball : b.balls) EXPECT_EQ(ball->material->name, "m2");
    EXPECT_FALSE(b.player->isPlaying());
}

TEST(BallSkinManager, ASelectionPastTheMaterialsLoopsItsVideoOnEveryBall) {
    // Index 5 is past the four materials, and the clip list is read at that same index without
    // subtracting 4, which gives "five". Subtracting would land on the null at index 1.
    Balls b(5, 5);
    for (MeshRenderer* ball : b.balls) EXPECT_EQ(ball->material, b.video);
    EXPECT_TRUE(b.player->isPlaying());
    EXPECT_TRUE(b.player->isLooping);
    EXPECT_EQ(b.player->clip->name, "five");
}

TEST(BallSkinManager, TheSaveFileIsReadFirstAndWithoutOneTheProfileInMemoryCounts) {
    // No save is made here, so the 1 set in memory decides and the balls get m1.
    Balls noFile(std::nullopt, 1);
    for (MeshRenderer* ball : noFile.balls) EXPECT_EQ(ball->material->name, "m1");
}

TEST(BallSkinManager, TheSavedSelectionWinsOverTheOneInMemory) {
    Balls saved(3, 1);
    for (MeshRenderer* ball : saved.balls) EXPECT_EQ(ball->material->name, "m3");
}

// A damaged or edited save file may hold any number: the balls keep their own look.
TEST(BallSkinManager, ASelectionNoListCoversLeavesTheBallsAsTheyAre) {
    // The edges of the index space: -1 lies below the first material, 6 is one past the last clip
    // (the list has six entries, 0 to 5), and 1000 is far outside. Each one needs a fresh scene,
    // since the applier does its work on the first frame.
    for (std::int32_t selection : {-1, 6, 1000}) {
        Balls b(selection, selection);
        for (MeshRenderer* ball : b.balls) EXPECT_EQ(ball->material, b.original) << selection;
        EXPECT_TRUE(b.game.log().Contains("no skin " + std::to_string(selection))) << selection;
        EXPECT_FALSE(b.player->isPlaying());
    }
}

TEST(BallSkinManager, ANullMaterialKeepsEachBallsOwnLook) {
    HeadlessGame game;
    MeshRenderer* ball = nullptr;
    auto own = Named("own");
    game.LoadScene([&](Scene& scene) {
        scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        GameObject* parent = scene.CreateObject("Balls");
        ball = scene.CreateObject("Ball", parent)->AddComponent<MeshRenderer>();
        ball->material = own;
        auto* applier = scene.CreateObject("Skins")->AddComponent<BallSkinManager>();
        applier->BallsParent = {parent};
        // No selection is set in this test, so it relies on a new profile starting at 0, the null
        // entry. A start at 1 would paint m1 and fail the check.
        applier->Materials = {nullptr, Named("m1")};
    });
    game.RunFrames(1);
    EXPECT_EQ(ball->material, own);
}

TEST(MazeSkinManager, AMazePaintsItsWallsAndKeepsItsFloorGoalAndMechanisms) {
    HeadlessGame game;
    Maze* maze = nullptr;
    MeshRenderer* gate = nullptr;
    game.LoadScene([&](Scene& scene) {
        auto* profile = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        profile->CurrentSelectedMaze = 1;
        GameObject* mazeObject = scene.CreateObject("Maze");
        // The gate is a child of the maze object but is not built by the Maze component. An
        // applier that painted every renderer below the parent, instead of the maze's own wall
        // list, would give it m1.
        gate = scene.CreateObject("Gate", mazeObject)->AddComponent<MeshRenderer>();
        maze = mazeObject->AddComponent<Maze>();
        maze->rings = {MazeRing{0.6f, {MazeGap{0, 40}}, 0.0f}, MazeRing{1.2f, {MazeGap{90, 40}}, 20.0f}};
        maze->spokes = {MazeSpoke{45, 0.6f, 1.2f}};
        auto* applier = scene.CreateObject("Skins")->AddComponent<MazeSkinManager>();
        applier->MazeParent = {mazeObject};
        applier->Materials = FourMaterials();
    });
    game.RunFrames(1);
    // The count is fatal on failure because the loop below would pass without checking anything if
    // the wall list were empty.
    ASSERT_EQ(maze->WallRenderers().size(), 4u);  // rim, one arc per ring, a spoke
    for (const auto& wall : maze->WallRenderers()) EXPECT_EQ(wall->material->name, "m1");
    EXPECT_EQ(gate->material, nullptr);
    for (const char* part : {"Floor", "GoalMarking"}) {
        auto* renderer = maze->transform().Find(part)->gameObject().GetComponent<MeshRenderer>();
        // A part may have no material at all, so the null test comes before the name is read. Only
        // the wall skin m1 is ruled out; whatever else the part wears is accepted.
        EXPECT_TRUE(!renderer->material || renderer->material->name != "m1") << part;
    }
}

TEST(BackGroundSkinManager, APictureSkinReplacesTheSharedMaterialsTextureOnEverySurface) {
    HeadlessGame game;
    std::vector<MeshRenderer*> surfaces;
    auto shared = Named("backdrop");
    const std::string picture = game.dataPath() + "/sky.texture.json";
    // The temporary stream closes at the end of this statement, so the whole description is on
    // disk before the scene loads and the applier opens it.
    std::ofstream(picture) << R"({"pattern": "checker", "size": 8})";
    game.LoadScene([&](Scene& scene) {
        auto* profile = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        profile->CurrentSelectedBackground = 1;
        GameObject* parent = scene.CreateObject("Background");
        for (int i = 0; i < 2; ++i)
            surfaces.push_back(scene.CreateObject("Surface", parent)->AddComponent<MeshRenderer>());
        auto* applier = scene.CreateObject("Skins")->AddComponent<BackGroundSkinManager>();
        applier->BackgroundParent = parent;
        // Selection 1 picks the second sprite, whose name is the path of the file just written.
        // Entry 0 only holds the place before it.
        applier->Texture = {std::make_shared<Sprite>(Sprite{"none"}),
                            std::make_shared<Sprite>(Sprite{picture})};
        applier->Materials = shared;
    });
    game.RunFrames(1);
    // Pointer equality: the surfaces wear the shared material itself, not copies of it, so setting
    // its texture once changes both.
    for (MeshRenderer* surface : surfaces) EXPECT_EQ(surface->material, shared);
    ASSERT_NE(shared->mainTexture, nullptr);
    // The width of 8 comes from the "size" in the written file, which shows that this picture was
    // loaded and not some other texture.
    EXPECT_EQ(shared->mainTexture->width, 8);
}

TEST(BackGroundSkinManager, AVideoSelectionPlaysItsClipThroughTheVideoMaterial) {
    HeadlessGame game;
    MeshRenderer* surface = nullptr;
    VideoPlayer* player = nullptr;
    auto video = Named("video");
    game.LoadScene([&](Scene& scene) {
        auto* profile = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        profile->CurrentSelectedBackground = 4;
        GameObject* parent = scene.CreateObject("Background");
        surface = scene.CreateObject("Surface", parent)->AddComponent<MeshRenderer>();
        player = scene.CreateObject("Video")->AddComponent<VideoPlayer>();
        auto* applier = scene.CreateObject("Skins")->AddComponent<BackGroundSkinManager>();
        applier->BackgroundParent = parent;
        // Four null sprites take up indexes 0 to 3, so selection 4 falls just past the pictures
        // and reaches the first real clip, "four". The null entries are never selected.
        applier->Texture.resize(4);
        applier->Materials = Named("backdrop");
        applier->Videos = Videos();
        applier->videoPlayer = player;
        applier->videoMaterial = video;
    });
    game.RunFrames(1);
    EXPECT_EQ(surface->material, video);
    EXPECT_EQ(player->clip->name, "four");
    EXPECT_TRUE(player->isPlaying());
}

}  // namespace
}  // namespace luvora
