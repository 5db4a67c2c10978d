// Lays widgets out: from anchors, pivots and scales to rectangles on a canvas and the screen.
#include "engine/ui/UiLayout.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace luvora {

namespace {

/// Maps a widget's local units to canvas units: scales only, as widgets do not rotate.
struct Space {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 Apply(glm::vec2 local) const { return offset + scale * local; }
};

/// A widget's unscaled rectangle in its own units and the mapping of those units to the canvas.
struct Node {
    UiRect local;
    Space space;

    UiRect CanvasRect() const {
        // Two opposite corners are mapped because a negative scale swaps them: with scale -1,
        // edges 10 and 30 become -10 and -30, giving position -30 and size 20.
        const glm::vec2 a = space.Apply(local.position);
        const glm::vec2 b = space.Apply(local.position + local.size);
        return {glm::min(a, b), glm::abs(b - a)};  // a negative scale mirrors, the rectangle stays upright
    }
};

/// The placement values of a RectTransform; an object without one fills its parent.
struct Placement {
    glm::vec2 anchorMin{0.0f};
    glm::vec2 anchorMax{1.0f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{0.0f};

    static Placement Of(const GameObject& object) {
        const auto* rt = object.GetComponent<RectTransform>();
        if (!rt) return {};
        // Filled by position, and all five values are vec2, so this order must match the
        // declarations above; a swap would still compile.
        return {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    }
};

// Works in the parent's unscaled units; scales enter only through the node's space. A child's size
// therefore follows the parent's unscaled size, and nested scales multiply.
Node PlaceChild(const Node& parent, const GameObject& child) {
    const Placement rt = Placement::Of(child);
    const UiRect& p = parent.local;
    const glm::vec2 anchorLow = p.position + rt.anchorMin * p.size;
    const glm::vec2 anchorHigh = p.position + rt.anchorMax * p.size;
    // With both anchors at one point the span is zero and sizeDelta is the whole size. With
    // anchors 0 and 1 in a parent 200 wide, a sizeDelta of -20 gives 180.
    const glm::vec2 size = anchorHigh - anchorLow + rt.sizeDelta;
    // The pivot is placed inside the anchor span, then shifted: a span of 0 to 200, pivot 0.5 and
    // anchoredPosition 10 give 110.
    const glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rt.pivot + rt.anchoredPosition;

    const glm::vec3 scale3 = child.transform().localScale();
    const glm::vec2 scale(scale3.x, scale3.y);
    Node node;
    // Steps back from the pivot to the low corner: pivot point 110 with width 180 and pivot 0.5
    // starts at 20.
    node.local = {pivotAt - size * rt.pivot, size};
    // Scaling around the pivot: pivotAt + scale * (x - pivotAt), then the parent's mapping.
    node.space.scale = parent.space.scale * scale;
    // The added term keeps the pivot still while the rest scales. Under an unscaled parent, pivot
    // point 110 and scale 0.5 give offset 55, so 110 maps to 55 + 55 = 110 and the edge at 20 maps
    // to 65.
    node.space.offset = parent.space.offset + parent.space.scale * pivotAt * (1.0f - scale);
    return node;
}

UiRect ToScreen(const UiRect& canvasRect, float scaleFactor, float screenHeight) {
    // Flipping y makes the canvas rectangle's top edge the screen position. With y 100, height 50,
    // factor 2 and a screen 1920 high, the top lies at 1920 - 300 = 1620.
    const glm::vec2 position(canvasRect.position.x * scaleFactor,
                             screenHeight - (canvasRect.position.y + canvasRect.size.y) * scaleFactor);
    return {position, canvasRect.size * scaleFactor};
}

struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    GroupState With(const GameObject& object) const {
        // Works on a copy, so one branch's groups never affect its siblings.
        GroupState next = *this;
        for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            // Clamping keeps a group from brightening its branch; 0.5 inside 0.5 gives 0.25.
            next.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            next.interactable = next.interactable && group->interactable;
            next.blocksRaycasts = next.blocksRaycasts && group->blocksRaycasts;
        }
        return next;
    }
};

struct Pass {
    float scaleFactor;
    float screenHeight;
    bool screenSpace;
    std::vector<WidgetPlacement>& out;

    void Visit(const GameObject& object, const Node& node, const GroupState& parentGroups) {
        // Leaving here drops the whole branch, so children of an inactive object get no placement
        // either.
        if (!object.activeSelf()) return;
        const GroupState groups = parentGroups.With(object);
        const UiRect canvasRect = node.CanvasRect();
        // Added before the children are visited, which gives the drawing order that hit testing
        // later walks backwards.
        out.push_back({const_cast<GameObject*>(&object),
                       screenSpace ? ToScreen(canvasRect, scaleFactor, screenHeight) : canvasRect,
                       groups.alpha, groups.interactable, groups.blocksRaycasts});
        for (const Transform* child : object.transform().children()) {
            Visit(child->gameObject(), PlaceChild(node, child->gameObject()), groups);
        }
    }
};

}  // namespace

const Canvas* UiLayout::RootCanvas(const GameObject& object) {
    const Canvas* root = nullptr;
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        // The walk does not stop at the first canvas; later finds overwrite earlier ones, so the
        // topmost wins.
        if (const auto* canvas = at->gameObject().GetComponent<Canvas>()) root = canvas;
    }
    return root;
}

std::optional<UiRect> UiLayout::ComputeCanvasRect(const GameObject& widget, glm::vec2 screenSize) {
    const Canvas* canvas = RootCanvas(widget);
    if (!canvas) return std::nullopt;
    std::vector<const GameObject*> chain;  // from the widget up to, not including, the canvas
    // This ends because RootCanvas found the canvas along the same parents. For the canvas itself
    // the chain stays empty and the result is its full rectangle.
    for (const GameObject* at = &widget; at != &canvas->gameObject();
         at = &at->transform().parent()->gameObject()) {
        chain.push_back(at);
    }
    Node node{{glm::vec2(0.0f), canvas->CanvasSize(screenSize)}, {}};
    // Goes from the outermost object inwards, as each placement needs its parent's finished node.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) node = PlaceChild(node, **it);
    return node.CanvasRect();
}

std::optional<UiRect> UiLayout::ComputeScreenRect(const GameObject& widget, glm::vec2 screenSize) {
    const Canvas* canvas = RootCanvas(widget);
    if (!canvas || canvas->renderMode != CanvasRenderMode::ScreenSpace) return std::nullopt;
    const auto rect = ComputeCanvasRect(widget, screenSize);
    // The rectangle can be read unchecked: it is missing only without a root canvas, which was
    // ruled out above.
    return ToScreen(*rect, canvas->ScaleFactor(screenSize), screenSize.y);
}

glm::vec2 UiLayout::NormalizedPoint(const UiRect& screenRect, glm::vec2 screenPoint) {
    glm::vec2 fraction(0.0f);
    if (screenRect.size.x > 0) fraction.x = (screenPoint.x - screenRect.position.x) / screenRect.size.x;
    // Screen y grows downwards, widget fractions upwards.
    if (screenRect.size.y > 0)
        fraction.y = (screenRect.position.y + screenRect.size.y - screenPoint.y) / screenRect.size.y;
    return fraction;
}

void UiLayout::LayoutCanvas(const Canvas& canvas, glm::vec2 screenSize, std::vector<WidgetPlacement>& out) {
    const bool screenSpace = canvas.renderMode == CanvasRenderMode::ScreenSpace;
    Pass pass{canvas.ScaleFactor(screenSize), screenSize.y, screenSpace, out};
    // The same starting node as in ComputeCanvasRect; the two must agree, or hit testing and
    // single-widget queries would differ.
    const Node root{{glm::vec2(0.0f), canvas.CanvasSize(screenSize)}, {}};
    // The canvas's own parents' groups still fade it.
    GroupState above;
    // Visit applies the groups on the canvas object itself, so the starting state is taken one
    // level higher.
    if (const Transform* parent = canvas.transform().parent()) {
        above.alpha = CanvasGroup::EffectiveAlpha(parent->gameObject());
        above.interactable = CanvasGroup::AllowsInteraction(parent->gameObject());
        above.blocksRaycasts = CanvasGroup::AllowsRaycasts(parent->gameObject());
    }
    pass.Visit(canvas.gameObject(), root, above);
}

}  // namespace luvora
