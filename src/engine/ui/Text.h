// A text label: what it says, how large, which colour, where in its rectangle.
#pragma once

#include "engine/FieldCodec.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace luvora {

/// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,     ///< "upperLeft"
    UpperCenter,   ///< "upperCenter"
    UpperRight,    ///< "upperRight"
    MiddleLeft,    ///< "middleLeft"
    MiddleCenter,  ///< "middleCenter"
    MiddleRight,   ///< "middleRight"
    LowerLeft,     ///< "lowerLeft"
    LowerCenter,   ///< "lowerCenter"
    LowerRight,    ///< "lowerRight"
};

/// A label. Game code writes `text` directly; the renderer wraps it inside the rectangle.
class Text : public Graphic {
public:
    Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }  // dark grey reads on the default white panels

    std::string text;                              ///< UTF-8
    float fontSize = 36.0f;                        ///< line height in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;  ///< default "upperLeft"

    void SetText(std::string value) { text = std::move(value); }
};

template <>
struct FieldCodec<TextAnchor> {
    static Status Read(const nlohmann::json& v, TextAnchor& out, LoadContext&);
};

}  // namespace luvora
