// Draws a RenderFrame with OpenGL: sky, shadow map, lit meshes, transparent meshes.
#pragma once

#include "engine/render/RenderFrame.h"
#include "platform/GlProgram.h"
#include "platform/GlResources.h"

#include <optional>
#include <string>

namespace luvora::platform {

/// The 3D part of a frame. Needs a current GL 3.3 context for its whole life.
class SceneRenderer {
public:
    static constexpr int kShadowMapSize = 2048;  ///< texels per side

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds the shaders and the shadow map; an error names the failing shader.
    std::optional<std::string> Init();
    /// Draws into the bound framebuffer of `size` pixels.
    void Draw(const RenderFrame& frame, glm::ivec2 size);
    GlResources& resources() { return *resources_; }

private:
    void DrawShadowMap(const RenderFrame& frame);
    void DrawSky(const RenderFrame& frame);
    void DrawItems(const RenderFrame& frame, const std::vector<DrawItem>& items);

    std::optional<GlResources> resources_;
    GlProgram lit_, depth_, sky_;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0, emptyVao_ = 0;
};

}  // namespace luvora::platform
