// The 2D layer over the scene: the UI canvases, the help overlay, drawn with Dear ImGui lists.
#pragma once

#include "common/Status.h"
#include "engine/input/InputState.h"
#include "engine/render/Texture.h"
#include "platform/GlProgram.h"
#include "platform/GlResources.h"
#include "platform/UiPointerRouter.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>

struct ImDrawData;
struct ImFont;
struct ImGuiContext;

namespace luvora::platform {

/// Draws 2D on top of the 3D frame and gives pointers to the UI before gameplay sees them.
class UiLayer {
public:
    /// The font every text uses (fonts-dejavu-core).
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr float kFontPixels = 48.0f;  ///< atlas size; texts scale from it

    UiLayer() = default;
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    /// Makes the font atlas and the GL program; a missing font warns and uses the built-in one.
    Status Init(const std::string& fontPath = kFontPath);
    /// Gives this frame's pointers to the UI; fingers that begin on it are kept from gameplay.
    void RoutePointers(InputState& input, glm::vec2 screen);
    /// Draws the UI into the bound framebuffer of `size` pixels, with the `help` line (the
    /// player's keys) in the bottom-left corner unless it is empty.
    void Draw(glm::ivec2 size, const std::string& help);
    bool usingBuiltInFont() const { return builtInFont_; }

private:
    void DrawCanvases(glm::vec2 screen);
    /// The game's edge arrows and shape markers, under the panels.
    void DrawScreenMarks(glm::vec2 screen);
    /// The ring around the control menu keys act on, while it is shown.
    void DrawFocusRing(glm::vec2 screen);
    GLuint SpriteTexture(const std::string& path);
    void RenderDrawData(const ImDrawData& data, glm::ivec2 size);

    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    bool builtInFont_ = false;
    GlProgram program_;
    GLuint fontTexture_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    UiPointerRouter router_;
    std::optional<GlResources> textures_;
    std::map<std::string, std::shared_ptr<Texture>> sprites_;
};

}  // namespace luvora::platform
