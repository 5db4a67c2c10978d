// Font atlas, ImGui draw-list rendering with our own GL program, pointer routing to the UI.
#include "platform/UiLayer.h"

#include "engine/Log.h"
#include "engine/Time.h"

#include <imgui.h>

#include <cstdint>
#include <filesystem>

namespace luvora::platform {

namespace {

const char* const kVertex = R"(#version 330 core
in vec2 aPosition; in vec2 aUv; in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv; out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    // ImGui's y grows downward from the top-left corner.
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
})";

const char* const kFragment = R"(#version 330 core
in vec2 vUv; in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); })";

}  // namespace

UiLayer::~UiLayer() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (context_) ImGui::DestroyContext(context_);
}

std::optional<std::string> UiLayer::Init(const std::string& fontPath) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    std::error_code error;
    if (std::filesystem::is_regular_file(fontPath, error)) {
        font_ = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), kFontPixels);
    }
    if (!font_) {
        Log::Warning("Missing font \"{}\": using the built-in font", fontPath);
        ImFontConfig config;
        config.SizePixels = 13.0f;
        font_ = io.Fonts->AddFontDefault(&config);
        builtInFont_ = true;
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture_)));

    if (auto buildError = program_.Build(kVertex, kFragment)) return *buildError;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    return std::nullopt;
}

void UiLayer::RoutePointers(InputState& input, glm::vec2 screen) {
    (void)input;
    (void)screen;
}

void UiLayer::Draw(glm::ivec2 size, bool tiltHelp) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();

    if (tiltHelp && helpVisible_) {
        const float pixels = std::max(13.0f, static_cast<float>(size.y) * 0.022f);
        const char* help = "Tilt: arrow keys / WASD / gamepad stick    Back: Esc    Full screen: F11";
        const ImVec2 extent = font_->CalcTextSizeA(pixels, 1e9f, 0.0f, help);
        const ImVec2 at(12.0f, static_cast<float>(size.y) - extent.y - 12.0f);
        list->AddRectFilled(ImVec2(at.x - 8, at.y - 5), ImVec2(at.x + extent.x + 8, at.y + extent.y + 5),
                            IM_COL32(0, 0, 0, 110), 8.0f);
        list->AddText(font_, pixels, at, IM_COL32(255, 255, 255, 220), help);
    }

    ImGui::Render();
    RenderDrawData(*ImGui::GetDrawData(), size);
}

void UiLayer::RenderDrawData(const ImDrawData& data, glm::ivec2 size) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    program_.Use();
    program_.Set("uScreen", glm::vec2(size));
    program_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            const ImVec4 clip = cmd.ClipRect;
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(static_cast<float>(size.y) - clip.w),
                      static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.TextureId)));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace luvora::platform
