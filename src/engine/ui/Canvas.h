// The root of a UI tree: its reference resolution, how it scales to the screen, draw order.
#pragma once

#include "engine/Component.h"
#include "engine/FieldCodec.h"

#include <glm/glm.hpp>

namespace luvora {

/// Where a canvas is shown.
enum class CanvasRenderMode {
    ScreenSpace,  ///< "screenSpace": covers the screen, scaled from the reference resolution
    WorldSpace,   ///< "worldSpace": a flat board in the scene; its RectTransform size is its size
};

/// The topmost Canvas above a widget lays it out. A screen-space canvas is as large as the
/// screen in canvas units: the reference resolution scaled to the screen, between fitting the
/// width and fitting the height by `matchWidthOrHeight` (blended in log space, so a screen
/// twice as wide and half as tall keeps scale 1 at 0.5). A canvas below another canvas is laid
/// out like any widget.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{
        1080.0f, 1920.0f};            ///< canvas units the layout is designed for; default portrait phone
    float matchWidthOrHeight = 0.5f;  ///< 0 scales by width, 1 by height; default halfway
    int sortOrder = 0;                ///< higher canvases draw above lower ones (and take pointers first)
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;  ///< default "screenSpace"

    /// Pixels per canvas unit on a screen of `screenSize` pixels (1 at the reference resolution).
    float ScaleFactor(glm::vec2 screenSize) const;
    /// The canvas's own size in canvas units: for screen space the screen divided by the scale
    /// factor, for world space the size of its RectTransform (or the reference resolution).
    glm::vec2 CanvasSize(glm::vec2 screenSize) const;
};

template <>
struct FieldCodec<CanvasRenderMode> {
    static Status Read(const nlohmann::json& v, CanvasRenderMode& out, LoadContext&);
};

}  // namespace luvora
