// Picture quality chosen by the GL renderer: software rasterisers get the cheaper settings.
#pragma once

#include <string_view>

namespace luvora::platform {

/// What the scene is drawn with.
struct RenderQuality {
    bool softwareRenderer = false;
    int samples = 4;           ///< multisampling; 0 = none
    int shadowMapSize = 2048;  ///< texels per side
    int shadowKernel = 1;      ///< shadow edges soften over (2k + 1)^2 filtered taps
};

/// True for Mesa's CPU rasterisers (llvmpipe, softpipe) and the like, named by GL_RENDERER.
bool IsSoftwareRenderer(std::string_view glRenderer);

/// A hardware renderer draws with 4 samples, a 2048 shadow map and 9 shadow taps; a software
/// one, which spends 19-26 ms on a level at 1280x720 with those, with no multisampling, a 1024
/// map and one tap (its filtering still blends 2x2 texels): the lit shader is most of its time.
/// `askedSamples` >= 0 (the player's --msaa) wins over the choice; -1 leaves it to the renderer.
RenderQuality ChooseRenderQuality(std::string_view glRenderer, int askedSamples);

}  // namespace luvora::platform
