// Draws a RenderFrame with OpenGL: sky, shadow map, lit meshes, transparent meshes, glow.
#pragma once

#include "common/Status.h"
#include "engine/render/RenderFrame.h"
#include "platform/GlProgram.h"
#include "platform/GlResources.h"

#include <optional>
#include <string>

namespace luvora::platform {

/// The 3D part of a frame. Needs a current GL 3.3 context for its whole life.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds the shaders and the shadow map of `shadowMapSize` texels per side, softened over
    /// (2 x shadowKernel + 1)^2 filtered taps; an error names the failing shader.
    Status Init(int shadowMapSize = 2048, int shadowKernel = 1);
    int shadowMapSize() const { return shadowMapSize_; }
    /// Draws into the bound framebuffer of `size` pixels.
    void Draw(const RenderFrame& frame, glm::ivec2 size);
    GlResources& resources() { return *resources_; }

private:
    void DrawShadowMap(const RenderFrame& frame);
    void DrawSky(const RenderFrame& frame);
    void DrawItems(const RenderFrame& frame, const std::vector<DrawItem>& items);
    /// Remakes the small cube map of the sky that reflective materials mirror, when its colours change.
    void UpdateEnvironment(const RenderFrame& frame);
    void ResizeGlow(glm::ivec2 size);
    /// Blooms the emission of glowing materials over `target`; nothing without any.
    void DrawGlow(const RenderFrame& frame, glm::ivec2 size, GLuint target);

    std::optional<GlResources> resources_;
    GlProgram lit_, depth_, sky_, glow_, blur_, composite_;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0, emptyVao_ = 0;
    int shadowMapSize_ = 2048;
    int shadowKernel_ = 1;
    GLuint environment_ = 0;
    bool environmentReady_ = false;
    glm::vec3 environmentTop_{0.0f}, environmentHorizon_{0.0f};
    GLuint glowFbo_[2] = {0, 0}, glowTexture_[2] = {0, 0};
    glm::ivec2 glowSize_{0};
};

}  // namespace luvora::platform
