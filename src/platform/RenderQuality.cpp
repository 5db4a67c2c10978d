// Choosing multisampling and the shadow map's size from the GL renderer's name.
#include "platform/RenderQuality.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace luvora::platform {

namespace {
// Turns the GL renderer's name into a set of drawing costs. The name is matched in lower case
// against known CPU rasterisers, and the answer picks sample count, shadow map size and kernel
// together. A caller's sample count then replaces that one value.
constexpr int kHardwareSamples = 4;
constexpr int kHardwareShadowMap = 2048;
constexpr int kSoftwareShadowMap = 1024;
}  // namespace

bool IsSoftwareRenderer(std::string_view glRenderer) {
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swiftshader"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

RenderQuality ChooseRenderQuality(std::string_view glRenderer, int askedSamples) {
    RenderQuality quality;
    quality.softwareRenderer = IsSoftwareRenderer(glRenderer);
    quality.samples = quality.softwareRenderer ? 0 : kHardwareSamples;
    quality.shadowMapSize = quality.softwareRenderer ? kSoftwareShadowMap : kHardwareShadowMap;
    quality.shadowKernel = quality.softwareRenderer ? 0 : 1;
    // Zero is a real request: hardware asked for 0 gets no multisampling but keeps its 2048 map.
    if (askedSamples >= 0) quality.samples = askedSamples;
    return quality;
}

}  // namespace luvora::platform
