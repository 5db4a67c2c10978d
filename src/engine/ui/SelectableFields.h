// The designer fields every control shares, registered once for each control type.
#pragma once

#include "engine/TypeRegistry.h"
#include "engine/ui/Selectable.h"

namespace luvora {

/// Adds interactable, targetGraphic and the four tint colours to a control's type.
template <typename T>
ComponentTypeBuilder<T>& DescribeSelectableFields(ComponentTypeBuilder<T>& type) {
    return type.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
}

}  // namespace luvora
