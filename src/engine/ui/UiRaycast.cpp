// Hit testing over the laid-out screen-space canvases.
#include "engine/ui/UiRaycast.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <vector>

namespace luvora {

namespace {

// Finds what a point touches by laying out root screen-space canvases from the highest sortOrder
// down and testing each one's placements from last drawn to first. The first graphic that takes
// pointers ends the search, and its control is then looked up through the parents. Layout is
// computed anew for each test.
std::vector<const Canvas*> ScreenCanvasesTopFirst() {
    std::vector<const Canvas*> canvases;
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        if (!canvas->isActiveAndEnabled() || canvas->renderMode != CanvasRenderMode::ScreenSpace) continue;
        if (UiLayout::RootCanvas(canvas->gameObject()) != canvas)
            continue;  // nested canvases lay out with their root
        canvases.push_back(canvas);
    }
    // A stable sort keeps canvases with equal sortOrder in the order they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
    return canvases;
}

Graphic* RaycastGraphic(GameObject& object) {
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (graphic->isActiveAndEnabled() && graphic->raycastTarget && graphic->color.a > 0.0f)
            return graphic;
    }
    return nullptr;
}

/// The control a hit graphic belongs to: on its object or the nearest parent that has one.
Selectable* OwningControl(GameObject& object) {
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        // A disabled control is passed over in favour of one further up, but an enabled one that
        // is not interactable ends the search.
        if (Selectable* control = t->gameObject().GetComponent<Selectable>(); control && control->enabled())
            return control;
    }
    return nullptr;
}

}  // namespace

UiHit UiRaycast::HitTest(glm::vec2 point, glm::vec2 screen) {
    UiHit hit;
    if (!Engine::TryCurrent()) return hit;
    std::vector<WidgetPlacement> placements;
    for (const Canvas* canvas : ScreenCanvasesTopFirst()) {
        // LayoutCanvas appends, so the previous canvas's entries must go first.
        placements.clear();
        UiLayout::LayoutCanvas(*canvas, screen, placements);
        for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
            // Each placement is tested by itself, so a child reaching outside its parent can still
            // be hit.
            if (!it->blocksRaycasts || !it->rect.Contains(point)) continue;
            Graphic* graphic = RaycastGraphic(*it->object);
            if (!graphic) continue;
            hit.graphic = graphic;
            Selectable* control = OwningControl(*it->object);
            if (control && control->IsInteractable()) {
                hit.selectable = control;
                // The control's rectangle, not the graphic's: a hit on a button's label reports
                // the whole button.
                hit.rect = UiLayout::ComputeScreenRect(control->gameObject(), screen).value_or(it->rect);
            }
            return hit;  // the topmost graphic decides, usable or not
        }
    }
    return hit;
}

}  // namespace luvora
