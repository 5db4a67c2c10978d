// The Sandbox drawn offscreen: a picture of the asked size that shows a lit scene, not a blank.
#include "platform/DesktopPlatform.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace luvora::platform {
namespace {

using luvora::testing::HeadlessGame;

/// A hidden window drawing at 320x180; skips (with the reason) where no GL context can be made.
class OffscreenSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        PlatformOptions options;
        options.hidden = true;
        options.size = {320, 180};
        platform_.emplace(game_.engine(), options);
        if (const Status started = platform_->Start(); !started)
            GTEST_SKIP() << "no GL 3.3 context here: " << started.Reason();
        ASSERT_FALSE(game_.LoadDocument("content/scenes/Sandbox.json"));
    }
    void TearDown() override { platform_.reset(); }
    HeadlessGame game_;
    std::optional<DesktopPlatform> platform_;
};

TEST_F(OffscreenSandbox, DrawsAPictureOfTheAskedSizeWithTheBoardInTheMiddle) {
    platform_->Run(3, 1.0 / 60.0);
    glm::ivec2 size;
    const auto pixels = platform_->ReadFrame(size);
    ASSERT_EQ(size, glm::ivec2(320, 180));
    ASSERT_EQ(pixels.size(), 320u * 180u * 4u);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < pixels.size(); i += 4 * 7) {
        colours.insert(std::uint32_t{pixels[i]} << 16 | std::uint32_t{pixels[i + 1]} << 8 | pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 200u) << "the picture is nearly blank";
    // The lit golden goal is in the middle; the backdrop at the corner is violet.
    auto at = [&](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 4]; };
    const std::uint8_t* goal = at(160, 88);
    EXPECT_GT(goal[0], goal[2] + 60);
    EXPECT_GT(goal[1], goal[2] + 40);
    const std::uint8_t* corner = at(2, 2);
    EXPECT_GT(corner[2], corner[1]);

    const std::string path = HeadlessGame::MakeTempFolder() + "/shot.png";
    EXPECT_TRUE(platform_->SaveScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
}  // namespace luvora::platform
