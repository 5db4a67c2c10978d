/*
 * Feeds renderer names and a requested sample count through ChooseRenderQuality and checks the
 * resulting settings. The renderer name decides the software flag, shadow map size and shadow
 * kernel, while an explicit sample request overrides the renderer's default.
 */
#include "platform/RenderQuality.h"

#include <gtest/gtest.h>

namespace luvora::platform {
namespace {

// One input pair and its expected settings. An askedSamples of -1 leaves the choice to the
// renderer: 0 samples for software, 4 for hardware.
struct RendererCase {
    const char* renderer;
    int askedSamples;
    bool software;
    int samples;
    int shadowMap;
};

class RenderQualityChoice : public ::testing::TestWithParam<RendererCase> {};

TEST_P(RenderQualityChoice, SoftwareRenderersDrawWithoutMultisamplingAndCheaperShadows) {
    const RendererCase& c = GetParam();
    const RenderQuality quality = ChooseRenderQuality(c.renderer, c.askedSamples);
    EXPECT_EQ(quality.softwareRenderer, c.software);
    EXPECT_EQ(quality.samples, c.samples);
    EXPECT_EQ(quality.shadowMapSize, c.shadowMap);
    EXPECT_EQ(quality.shadowKernel, c.software ? 0 : 1);
}

// The AMD name also contains LLVM but must count as hardware, so matching that word alone is not
// enough.
INSTANTIATE_TEST_SUITE_P(
    Renderers, RenderQualityChoice,
    ::testing::Values(RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", -1, true, 0, 1024},
                      RendererCase{"softpipe", -1, true, 0, 1024},
                      RendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", -1, false, 4, 2048},
                      RendererCase{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", -1, false, 4, 2048},
                      RendererCase{"", -1, false, 4, 2048},
                      // The player's --msaa wins; the shadow map still follows the renderer.
                      RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", 4, true, 4, 1024},
                      RendererCase{"NVIDIA GeForce GTX 1060/PCIe/SSE2", 0, false, 0, 2048}),
    [](const ::testing::TestParamInfo<RendererCase>& param) {
        // Renderer strings contain spaces and brackets, which test names can't, so the index keeps
        // names unique.
        return "Case" + std::to_string(param.index) + (param.param.software ? "Software" : "Hardware");
    });

}  // namespace
}  // namespace luvora::platform
