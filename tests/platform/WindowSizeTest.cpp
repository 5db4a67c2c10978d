// The --size option: WxH within 16-8192 on both sides, and nothing around it.
#include "platform/DesktopPlatform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace luvora::platform {
namespace {

// Each row pairs an option text with the size ParseWindowSize must return, or nullopt where the
// text must be refused. The limits are probed on the edge and one step past it: 16 passes and 15
// fails, 8192 passes and 8193 fails.
TEST(WindowSize, AcceptsOnlyWidthByHeightWithinTheLimits) {
    const std::pair<const char*, std::optional<glm::ivec2>> cases[] = {
        {"1280x720", glm::ivec2(1280, 720)},
        {"640X360", glm::ivec2(640, 360)},
        {"16x16", glm::ivec2(16, 16)},
        {"8192x8192", glm::ivec2(8192, 8192)},
        {"1280x720abc", std::nullopt},
        {"1280x720 ", std::nullopt},
        {" 1280x720", std::nullopt},
        {"+1280x720", std::nullopt},
        {"1280x-720", std::nullopt},
        {"15x720", std::nullopt},
        {"1280x8193", std::nullopt},
        {"99999999999x720", std::nullopt},
        {"1280", std::nullopt},
        {"x720", std::nullopt},
        {"1280x", std::nullopt},
        {"1280x720x5", std::nullopt},
        {"", std::nullopt},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the quotes make a stray space
    // visible.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseWindowSize(text), expected) << '"' << text << '"';
}

}  // namespace
}  // namespace luvora::platform
