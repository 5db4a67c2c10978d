// The root of a UI tree: its reference resolution, how it scales to the screen, draw order.
#include "engine/ui/Canvas.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/EnumNames.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace luvora {

Status FieldCodec<CanvasRenderMode>::Read(const nlohmann::json& v, CanvasRenderMode& out, LoadContext&) {
    return ReadEnumName(
        v, out,
        {{CanvasRenderMode::ScreenSpace, "screenSpace"}, {CanvasRenderMode::WorldSpace, "worldSpace"}});
}

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1.0f;  // a minimised window or a bad designer value: nothing sensible to fit
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float byWidth = std::log2(screenSize.x / referenceResolution.x);
    const float byHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

glm::vec2 Canvas::CanvasSize(glm::vec2 screenSize) const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        const auto* rect = gameObject().GetComponent<RectTransform>();
        return rect ? rect->sizeDelta : referenceResolution;
    }
    return screenSize / ScaleFactor(screenSize);
}

LUVORA_COMPONENT(Canvas) {
    type.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("renderMode", &Canvas::renderMode);
}

}  // namespace luvora
