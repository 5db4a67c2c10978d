// Lays widgets out: from anchors, pivots and scales to rectangles on a canvas and the screen.
#pragma once

#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace luvora {

class Canvas;
class GameObject;

/// One object of a canvas tree as a layout pass places it.
struct WidgetPlacement {
    GameObject* object = nullptr;
    UiRect rect;         ///< screen pixels for a screen-space canvas, canvas units for a world-space one
    float alpha = 1.0f;  ///< the canvas groups' alpha product, 0..1
    bool interactable = true;    ///< the canvas groups allow interaction
    bool blocksRaycasts = true;  ///< the canvas groups let this branch take pointers
};

/// Pure layout shared by the renderer, the pointer router and tests. Each widget's rectangle
/// comes from its parent's: the anchors pick a span of the parent, the size delta widens it,
/// the anchored position moves the pivot, and the object's local scale (x, y) scales the
/// widget and its children around the pivot. An object without a RectTransform fills its
/// parent. The topmost Canvas above a widget is its root.
class UiLayout {
public:
    /// The topmost Canvas at or above `object`, or nullptr when it is not part of a UI.
    static const Canvas* RootCanvas(const GameObject& object);

    /// The widget's rectangle in its root canvas's units, from the canvas's bottom-left corner
    /// with y up; nothing when it has no canvas. `screenSize` in pixels.
    static std::optional<UiRect> ComputeCanvasRect(const GameObject& widget, glm::vec2 screenSize);

    /// The widget's rectangle on a `screenSize`-pixel screen, from the top-left corner with y
    /// down; nothing when it has no screen-space canvas.
    static std::optional<UiRect> ComputeScreenRect(const GameObject& widget, glm::vec2 screenSize);

    /// Where `screenPoint` lies in `screenRect` as fractions: (0,0) bottom-left, (1,1) top-right,
    /// outside values when it lies outside. A zero-size rectangle gives 0 on that axis.
    static glm::vec2 NormalizedPoint(const UiRect& screenRect, glm::vec2 screenPoint);

    /// Every active object of the root `canvas`'s tree, the canvas first, in drawing order (a parent
    /// before its children, siblings in order), appended to `out`. Later entries draw on top,
    /// so pointer hits are tested from the back.
    static void LayoutCanvas(const Canvas& canvas, glm::vec2 screenSize, std::vector<WidgetPlacement>& out);
};

}  // namespace luvora
