// The endless panel marks the shape held in the profile, and follows a new choice at once.
#include "engine/ui/Image.h"
#include "game/menus/EndlessShapeMarker.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

TEST(EndlessShapeMarker, OnlyTheShapeInTheProfileIsMarked) {
    testing::HeadlessGame game;
    std::vector<Image*> images;
    EndlessShapeMarker* marker = nullptr;
    game.LoadScene([&](Scene& scene) {
        scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        marker = scene.CreateObject("Endless")->AddComponent<EndlessShapeMarker>();
        for (int i = 0; i < 3; ++i) {
            images.push_back(scene.CreateObject("Shape" + std::to_string(i))->AddComponent<Image>());
            marker->ShapeImages.push_back(images.back());
        }
    });
    const auto marked = [&] {
        std::vector<bool> chosen;
        for (Image* image : images) chosen.push_back(image->color == marker->chosenColor);
        return chosen;
    };
    game.RunFrames(1);
    EXPECT_EQ(marked(), (std::vector<bool>{true, false, false}));  // a new profile: shape 0
    SaveManager::instance->EndlessLevel_ShapeSelectedIndex = 2;
    game.RunFrames(1);
    EXPECT_EQ(marked(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(images[0]->color, marker->otherColor);
    SaveManager::instance->EndlessLevel_ShapeSelectedIndex = 7;  // an edited save file: no button
    game.RunFrames(1);
    EXPECT_EQ(marked(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace luvora
