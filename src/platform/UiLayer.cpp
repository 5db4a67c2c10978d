// Font atlas, ImGui draw-list rendering with our own GL program, pointer routing to the UI.
#include "platform/UiLayer.h"

#include "engine/Accessibility.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenMarkers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Utf8.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace luvora::platform {

namespace {

// Draws the game's interface through ImGui's draw lists, without using ImGui's own widgets. Init
// builds the font atlas and GL objects and must succeed before Draw. Each Draw opens an ImGui
// frame, fills the background list with screen marks and then canvases, fills the foreground list
// with the focus ring and help text, and passes the result to RenderDrawData. The order of those
// calls decides what covers what. Textures travel through ImGui as GL names cast to ImTextureID
// and are cast back when drawn.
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

// Glyphs, pictures and plain shapes share this one shader. ImGui points plain shapes at a white
// texel of the font atlas, so the product leaves their vertex colour unchanged.
const char* const kFragment = R"(#version 330 core
in vec2 vUv; in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); })";

// Clamped first, because a channel above 1 would spill into its neighbour's bits in the packed
// colour. Adding 0.5 rounds to the nearest step: 0.5 becomes 128 and 1.0 stays 255.
ImU32 ToColor(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return IM_COL32(static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
                    static_cast<int>(c.b * 255.0f + 0.5f), static_cast<int>(c.a * 255.0f + 0.5f));
}

/// The tint of the control whose target graphic this is (on its object or its parent), or white.
glm::vec4 TintOf(const Graphic& graphic) {
    // The first pass looks at the graphic's own object and the second at its parent, where the
    // break ends the walk. A control counts only if this very graphic is its target, so a button's
    // label is not tinted along with its background.
    for (const Transform* t = &graphic.transform(); t; t = t->parent()) {
        for (Selectable* control : t->gameObject().GetComponents<Selectable>()) {
            if (control->targetGraphic.Get() == &graphic) return control->currentTint();
        }
        if (t != &graphic.transform()) break;  // the object itself and its parent only
    }
    return glm::vec4(1.0f);
}

/// Top-left corner of a text block of `extent` placed in `rect` by `alignment`.
ImVec2 Align(const UiRect& rect, ImVec2 extent, TextAnchor alignment) {
    // The anchors are numbered row by row, three to a row, so reordering TextAnchor would break
    // this. Value 5 is column 2, row 1: right edge, middle height. In a box at x = 100 and 200
    // wide, a 50 wide text then starts at 100 + 150 * 0.5 * 2 = 250.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float x = rect.position.x + (rect.size.x - extent.x) * 0.5f * static_cast<float>(column);
    const float y = rect.position.y + (rect.size.y - extent.y) * 0.5f * static_cast<float>(row);
    // Whole pixels keep the glyphs from being blurred by linear filtering.
    return ImVec2(std::floor(x), std::floor(y));
}

}  // namespace

// Needs the GL context to be current still. The checks let it run after an Init that stopped
// halfway. font_ is not freed separately, as it belongs to the context's atlas.
UiLayer::~UiLayer() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (context_) ImGui::DestroyContext(context_);
    textures_.reset();
}

Status UiLayer::Init(const std::string& fontPath) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    std::error_code error;
    // Checked beforehand because ImGui may assert on a font file it cannot open. The error_code
    // form also keeps a bad path from throwing.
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
    // Builds the atlas, so the font must have been added by now.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture_)));

    // On failure the font texture and the context already exist; the destructor frees them.
    if (Status built = program_.Build(kVertex, kFragment); !built) return built;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // Bound before the buffers, because the vertex array records the index buffer and the
    // attribute layout. RenderDrawData then needs to bind only vao_ and refill the same buffers.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    // The shader source gives no locations, so 0, 2 and 3 have to be the ones that the program
    // assigns to aPosition, aUv and aColor.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE turns the colour bytes 0..255 into 0..1 for the shader.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    // Filled only at the end of a successful Init; SpriteTexture and DrawCanvases use it without a
    // check.
    textures_.emplace();
    return Status::Ok();
}

void UiLayer::RoutePointers(InputState& input, glm::vec2 screen) {
    UiFocus::SetScreen(screen);  // menu keys find controls on the screen the player sees
    router_.Route(input, screen);
}

void UiLayer::DrawFocusRing(glm::vec2 screen) {
    // ringVisible is asked before current() is dereferenced below, so a visible ring has to imply
    // a focused control.
    if (!Engine::TryCurrent() || !UiFocus::ringVisible()) return;
    const auto rect = UiLayout::ComputeScreenRect(UiFocus::current()->gameObject(), screen);
    if (!rect) return;
    // A light ring inside a dark one: seen on light and dark panels alike, and not by colour alone.
    const float width = std::max(3.0f, screen.y * 0.005f);
    const float rounding = std::min(18.0f, std::min(rect->size.x, rect->size.y) * 0.5f);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    // The light ring's middle lies 1.5 widths outside the control, which leaves a gap of one
    // width. On a screen 1080 high the width is 5.4, so the ring covers about 5.4 to 10.8 pixels
    // from the edge. The dark ring is centred 2.5 widths out and slightly thicker, so the two
    // overlap a little and no background shows between them.
    const ImVec2 lo(rect->position.x - width * 1.5f, rect->position.y - width * 1.5f);
    const ImVec2 hi(rect->max().x + width * 1.5f, rect->max().y + width * 1.5f);
    list->AddRect(ImVec2(lo.x - width, lo.y - width), ImVec2(hi.x + width, hi.y + width), IM_COL32(20, 20, 30, 230),
                  rounding + width, 0, width * 1.2f);
    list->AddRect(lo, hi, IM_COL32(255, 214, 0, 255), rounding, 0, width);
}

void UiLayer::DrawScreenMarks(glm::vec2 screen) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImU32 light = IM_COL32(255, 255, 255, 235), dark = IM_COL32(15, 15, 25, 220);
    for (const ScreenMark& mark : ScreenMarkers::current()) {
        // Marks count y upward from the bottom, ImGui downward from the top. Directions need the
        // same flip, as in the arrow below.
        const ImVec2 at(mark.position.x, screen.y - mark.position.y);
        const float r = std::max(mark.radius, 6.0f);
        switch (mark.kind) {
            case ScreenMarkKind::EdgeArrow: {
                // A light triangle in a dark outline, its tip toward the ball.
                const ImVec2 way(mark.direction.x, -mark.direction.y);
                // A quarter turn of the direction, used to spread the base. For a direction of (1,
                // 0) and r = 20 the tip lies 10 right of the centre and the base 10 left of it, 9
                // above and below. These sizes assume a direction of length 1.
                const ImVec2 side(-way.y, way.x);
                const ImVec2 tip(at.x + way.x * r * 0.5f, at.y + way.y * r * 0.5f);
                const ImVec2 a(at.x - way.x * r * 0.5f + side.x * r * 0.45f,
                               at.y - way.y * r * 0.5f + side.y * r * 0.45f);
                const ImVec2 b(at.x - way.x * r * 0.5f - side.x * r * 0.45f,
                               at.y - way.y * r * 0.5f - side.y * r * 0.45f);
                list->AddTriangleFilled(tip, a, b, IM_COL32(255, 214, 0, 245));
                list->AddTriangle(tip, a, b, dark, std::max(2.0f, r * 0.08f));
                break;
            }
            case ScreenMarkKind::Ball:
                // The dark ring is drawn first and wider, so it borders the light one on both
                // sides. With r = 20 the strokes are 4.4 and 2.4, which leaves 1 pixel of dark at
                // each edge.
                list->AddCircle(at, r * 1.35f, dark, 0, std::max(2.0f, r * 0.22f));
                list->AddCircle(at, r * 1.35f, light, 0, std::max(1.5f, r * 0.12f));
                list->AddCircleFilled(at, std::max(2.5f, r * 0.28f), dark);
                break;
            case ScreenMarkKind::Goal:
                // Two rings and a cross: a target, whatever its colour.
                list->AddCircle(at, r, light, 0, std::max(2.0f, r * 0.06f));
                list->AddCircle(at, r * 0.6f, light, 0, std::max(2.0f, r * 0.06f));
                list->AddLine(ImVec2(at.x - r * 0.3f, at.y), ImVec2(at.x + r * 0.3f, at.y), light,
                              std::max(2.0f, r * 0.05f));
                list->AddLine(ImVec2(at.x, at.y - r * 0.3f), ImVec2(at.x, at.y + r * 0.3f), light,
                              std::max(2.0f, r * 0.05f));
                break;
        }
    }
}

GLuint UiLayer::SpriteTexture(const std::string& path) {
    // A new path starts as an empty entry and is loaded on first use. A fallback is stored like
    // any other picture, so a missing file is not tried again every frame.
    auto& texture = sprites_[path];
    if (!texture) texture = LoadTextureOrFallback(path, path);  // a missing picture warns once and shows magenta
    return textures_->TextureFor(texture);
}

void UiLayer::DrawCanvases(glm::vec2 screen) {
    if (!Engine::TryCurrent()) return;
    std::vector<const Canvas*> canvases;
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        // Only active screen-space canvases that are their own root are listed. A nested canvas
        // gets no pass of its own here, which would lay it out separately from its root.
        if (canvas->isActiveAndEnabled() && canvas->renderMode == CanvasRenderMode::ScreenSpace &&
            UiLayout::RootCanvas(canvas->gameObject()) == canvas) {
            canvases.push_back(canvas);
        }
    }
    // Later canvases cover earlier ones, so the highest sortOrder ends on top. The stable sort
    // keeps canvases of equal order as they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    std::vector<WidgetPlacement> placements;
    // Unscaled time keeps the caret blinking while game time stands still. The caret test below
    // shows it for the first 0.6 seconds of each second: visible at 12.3, hidden at 12.7.
    const double now = Time::unscaledTime();
    const float textScale = Accessibility::largerText() ? Accessibility::kLargerTextScale : 1.0f;
    for (const Canvas* canvas : canvases) {
        const float scale = canvas->ScaleFactor(screen);
        placements.clear();
        UiLayout::LayoutCanvas(*canvas, screen, placements);
        for (const WidgetPlacement& placement : placements) {
            if (placement.alpha <= 0.0f) continue;
            const UiRect& rect = placement.rect;
            const ImVec2 lo(rect.position.x, rect.position.y);
            const ImVec2 hi(rect.max().x, rect.max().y);
            if (const Image* image = placement.object->GetComponent<Image>(); image && image->isActiveAndEnabled()) {
                glm::vec4 color = image->color * TintOf(*image);
                color.a *= placement.alpha;
                ImVec2 fillHi = hi, fillLo = lo;
                ImVec2 uvLo(0, 0), uvHi(1, 1);
                if (image->imageType == ImageType::Filled) {
                    const float amount = image->fillAmount();
                    if (image->fillMethod == FillMethod::Horizontal) {
                        // Box and texture coordinates shrink together, so the picture is cut off
                        // and not squeezed. With x from 100 to 300 and an amount of 0.25, the
                        // right edge moves to 150 and uvHi.x to 0.25.
                        fillHi.x = lo.x + (hi.x - lo.x) * amount;
                        uvHi.x = amount;
                    } else {
                        // Fills from the bottom up. With y from 100 to 300 and an amount of 0.25,
                        // the top edge moves down to 250 and the picture starts at v = 0.75.
                        fillLo.y = hi.y - (hi.y - lo.y) * amount;
                        uvLo.y = 1.0f - amount;
                    }
                }
                if (image->texture || image->sprite) {
                    // A texture in memory (a video's picture) before a sprite's file.
                    const auto id = static_cast<std::intptr_t>(image->texture ? textures_->TextureFor(image->texture)
                                                                               : SpriteTexture(image->sprite->path));
                    list->AddImage(reinterpret_cast<ImTextureID>(id), fillLo, fillHi, uvLo, uvHi, ToColor(color));
                } else {
                    // Plain panels and buttons get soft corners, as on a phone.
                    const float rounding = std::min(14.0f * scale, std::min(rect.size.x, rect.size.y) * 0.5f);
                    list->AddRectFilled(fillLo, fillHi, ToColor(color), rounding);
                }
            }
            if (const Text* text = placement.object->GetComponent<Text>(); text && text->isActiveAndEnabled() &&
                                                                           !text->text.empty()) {
                glm::vec4 color = text->color * TintOf(*text);
                color.a *= placement.alpha;
                const float pixels = std::max(1.0f, text->fontSize * scale * textScale);
                // ImGui takes a wrap width of 0 as "do not wrap", so a box without width must not
                // pass 0.
                const float wrap = std::max(1.0f, rect.size.x);
                // Measured with the same size and wrap width as the drawing below; otherwise Align
                // would place a different block from the one drawn.
                const ImVec2 extent = font_->CalcTextSizeA(pixels, 1e9f, wrap, text->text.c_str());
                const ImVec2 at = Align(rect, extent, text->alignment);
                // Larger text may stand out of its box a little rather than lose its lines.
                const float spill = 2.0f + std::max(0.0f, (extent.y - rect.size.y) * 0.5f);
                list->PushClipRect(ImVec2(lo.x - 2, lo.y - spill), ImVec2(hi.x + 2, hi.y + spill), true);
                list->AddText(font_, pixels, at, ToColor(color), text->text.c_str(), nullptr, wrap);
                list->PopClipRect();
            }
            // The caret of a focused text field, after the typed characters, blinking twice a second.
            if (const InputField* field = placement.object->GetComponent<InputField>();
                field && field->isFocused() && field->textComponent && std::fmod(now, 1.0) < 0.6) {
                // The caret is placed from the label's own rectangle, size and alignment, since
                // the label may be a different object from the field.
                const Text& label = *field->textComponent;
                if (auto labelRect = UiLayout::ComputeScreenRect(label.gameObject(), screen)) {
                    // Must stay the same formula as for drawing text above, or the caret drifts
                    // away from the glyphs.
                    const float pixels = std::max(1.0f, label.fontSize * scale * textScale);
                    const std::string& typed = field->text();
                    // Measured without wrapping, as a single line. The full width is needed
                    // because centred or right-aligned text starts further left as it grows.
                    const ImVec2 whole = font_->CalcTextSizeA(pixels, 1e9f, 0.0f, typed.c_str());
                    const ImVec2 start = Align(*labelRect, ImVec2(whole.x, pixels), label.alignment);
                    // A negative caret position counts as 0; cast directly to size_t it would
                    // become a huge number.
                    const std::string_view before =
                        Utf8::Prefix(typed, static_cast<std::size_t>(std::max(0, field->caretPosition())));
                    // The end pointer is passed because a string_view need not end in a zero byte.
                    const float x = start.x + font_->CalcTextSizeA(pixels, 1e9f, 0.0f, before.data(),
                                                                   before.data() + before.size()).x;
                    glm::vec4 color = label.color;
                    color.a *= placement.alpha;
                    list->AddRectFilled(ImVec2(x, start.y), ImVec2(x + std::max(2.0f, pixels * 0.06f), start.y + pixels),
                                        ToColor(color));
                }
            }
        }
    }
}

void UiLayer::Draw(glm::ivec2 size, const std::string& help) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
    // ImGui wants a positive time step. A fixed one will do, as the caret takes its time from
    // Time.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    DrawScreenMarks(glm::vec2(size));  // under the panels, which may cover them
    DrawCanvases(glm::vec2(size));
    DrawFocusRing(glm::vec2(size));
    // The same list as the focus ring uses, so the help text added now lies over the ring.
    ImDrawList* list = ImGui::GetForegroundDrawList();

    if (!help.empty()) {
        const float pixels = std::max(13.0f, static_cast<float>(size.y) * 0.022f);
        const ImVec2 extent = font_->CalcTextSizeA(pixels, 1e9f, 0.0f, help.c_str());
        // Sits in the bottom-left corner with a margin of 12 pixels; measuring first keeps help of
        // several lines on the screen.
        const ImVec2 at(12.0f, static_cast<float>(size.y) - extent.y - 12.0f);
        list->AddRectFilled(ImVec2(at.x - 8, at.y - 5), ImVec2(at.x + extent.x + 8, at.y + extent.y + 5),
                            IM_COL32(0, 0, 0, 110), 8.0f);
        list->AddText(font_, pixels, at, IM_COL32(255, 255, 255, 220), help.c_str());
    }

    ImGui::Render();
    // The draw data belongs to ImGui and holds only until the next NewFrame, so it is drawn at
    // once.
    RenderDrawData(*ImGui::GetDrawData(), size);
}

void UiLayer::RenderDrawData(const ImDrawData& data, glm::ivec2 size) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up. Drawing 0.5 over 0.5 gives 0.5 + 0.5 *
    // 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Neither winding nor depth may hide a shape here: the order in the lists alone decides what
    // is on top.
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
        // Both buffers are refilled for each list, so a list's commands must be drawn before the
        // next upload.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Callback commands carry no triangles to draw.
            if (cmd.UserCallback) continue;
            const ImVec4 clip = cmd.ClipRect;
            // Skips empty clip boxes; a negative width or height would be an error for glScissor.
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            // ClipRect holds left, top, right and bottom with y downward, while glScissor starts
            // at the lower-left corner. On a screen 720 high, a clip from y = 50 to 200 starts at
            // 720 - 200 = 520 and is 150 high.
            glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(static_cast<float>(size.y) - clip.w),
                      static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.TextureId)));
            // IdxOffset counts indices and GL wants bytes: with 16-bit indices, offset 300 becomes
            // 600.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }
    // Left on, the last clip box would also cut off later drawing and clears. Culling and depth
    // testing stay off, so code that needs them must turn them on again.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace luvora::platform
