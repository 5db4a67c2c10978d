// A widget's rectangle relative to its parent's: anchors, pivot, offset and size.
#include "engine/ui/RectTransform.h"

#include "engine/TypeRegistry.h"

namespace luvora {

LUVORA_COMPONENT(RectTransform) {
    type.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace luvora
