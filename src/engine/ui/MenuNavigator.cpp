// Spatial focus movement over the reachable controls of a canvas.
#include "engine/ui/MenuNavigator.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace luvora {

// Moves the UI focus between the controls of the canvas on the same object, driven by menu keys.
// Update reads the keys, asks ReachableControls which controls a tap could reach and which panel
// is open, and then does one thing: place the focus, show its ring, click, step a slider or go to
// the Neighbour. While a panel is open only its controls take part. Remember stores the focus when
// the open panel changes, and DefaultFocus brings it back.
LUVORA_COMPONENT(MenuNavigator) {
    type.Field("navigateWithoutPanel", &MenuNavigator::navigateWithoutPanel)
        .Field("firstSelected", &MenuNavigator::firstSelected);
}

namespace {

constexpr int kSliderSteps = 10;       // key presses from one end of a slider to the other
constexpr float kSideWeight = 2.0f;    // sideways distance counts double: prefer straight lines
constexpr float kMinimumAhead = 1.0f;  // pixels: a control must lie at least this far that way

/// The child of the canvas object that `object` sits under (or is).
GameObject* TopLevel(GameObject& object, const GameObject& canvas) {
    // Climbs until the parent is the canvas. The canvas itself, or an object outside it, runs out
    // of parents and gives null.
    GameObject* current = &object;
    while (Transform* parent = current->transform().parent()) {
        if (&parent->gameObject() == &canvas) return current;
        current = &parent->gameObject();
    }
    return nullptr;
}

// A panel is an object with an active image that is not itself a control, so a button with a
// background does not count.
bool IsPanel(GameObject& object) {
    const Image* image = object.GetComponent<Image>();
    return image && image->isActiveAndEnabled() && !object.GetComponent<Selectable>();
}

// In screen pixels; a control without a screen rectangle is treated as lying at (0, 0).
glm::vec2 Centre(const Selectable& control) {
    const auto rect = UiLayout::ComputeScreenRect(control.gameObject(), UiFocus::screen());
    return rect ? rect->center() : glm::vec2(0.0f);
}

}  // namespace

// `panel` may be null; otherwise it is reset first, so an early return reports no panel. Controls
// are collected before they are filtered, because the open panel is known only after the last
// placement. A panel without a reachable control never counts as open.
std::vector<Selectable*> MenuNavigator::ReachableControls(GameObject** panel) const {
    if (panel) *panel = nullptr;
    const Canvas* canvas = gameObject().GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return {};
    const glm::vec2 screen = UiFocus::screen();
    std::vector<WidgetPlacement> placements;
    UiLayout::LayoutCanvas(*canvas, screen, placements);

    struct Reachable {
        Selectable* control;
        GameObject* panel;
    };
    std::vector<Reachable> reachable;
    GameObject* openPanel = nullptr;
    for (const WidgetPlacement& placement : placements) {
        Selectable* control = placement.object->GetComponent<Selectable>();
        if (!control || !control->IsInteractable() || placement.alpha <= 0.0f) continue;
        const glm::vec2 centre = placement.rect.center();
        if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) continue;
        // The control must be what a pointer at its centre would hit, which drops controls hidden
        // beneath a panel.
        if (UiRaycast::HitTest(centre, screen).selectable != control) continue;  // covered or not a target
        GameObject* top = TopLevel(*placement.object, gameObject());
        // A control placed directly below the canvas belongs to no panel.
        GameObject* inPanel = top && top != placement.object && IsPanel(*top) ? top : nullptr;
        reachable.push_back({control, inPanel});
        // Placements come in drawing order, so a later panel is drawn over an earlier one.
        if (inPanel) openPanel = inPanel;
    }
    if (panel) *panel = openPanel;
    std::vector<Selectable*> controls;
    for (const Reachable& r : reachable) {
        // If A is outside panels, B in one panel and C in a panel drawn later, only C is kept.
        // With no panel open, the result is all reachable controls or none, depending on
        // navigateWithoutPanel.
        if (openPanel ? r.panel == openPanel : navigateWithoutPanel) controls.push_back(r.control);
    }
    return controls;
}

// Picks the lowest score among controls lying ahead, or null if there are none. Going right, an
// offset of (100, 0) scores 100 and (60, 30) scores 60 + 2 * 30 = 120, so the farther but straight
// one wins. On a tie the earlier control in the list stays.
Selectable* MenuNavigator::Neighbour(const Selectable& from, glm::vec2 direction,
                                     const std::vector<Selectable*>& controls) {
    const glm::vec2 origin = Centre(from);
    const glm::vec2 side(-direction.y, direction.x);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* control : controls) {
        if (control == &from) continue;
        const glm::vec2 offset = Centre(*control) - origin;
        const float ahead = glm::dot(offset, direction);
        if (ahead < kMinimumAhead) continue;
        const float score = ahead + kSideWeight * std::abs(glm::dot(offset, side));
        if (score < bestScore) {
            bestScore = score;
            best = control;
        }
    }
    return best;
}

// Prefers the remembered control if it is still reachable, then the first in drawing order; null
// when `controls` is empty. firstSelected is used only outside panels, and only until a root focus
// has been remembered.
Selectable* MenuNavigator::DefaultFocus(GameObject* panel, const std::vector<Selectable*>& controls) const {
    Selectable* last = panel ? nullptr : (rootFocus_ ? rootFocus_.Get() : firstSelected.Get());
    for (const auto& [where, control] : panelFocus_) {
        if (panel && where.Get() == panel) last = control.Get();
    }
    if (last && std::find(controls.begin(), controls.end(), last) != controls.end()) return last;
    return controls.empty() ? nullptr : controls.front();
}

void MenuNavigator::Remember(GameObject* panel, Selectable* control) {
    if (!panel) {
        rootFocus_ = control;
        return;
    }
    // Removes the panel's previous entry, keeping one per panel, along with entries whose panel
    // reference is empty.
    std::erase_if(panelFocus_,
                  [panel](const auto& entry) { return !entry.first || entry.first.Get() == panel; });
    panelFocus_.emplace_back(panel, control);
}

void MenuNavigator::Update() {
    // Comes before the early return below, so a touch hides the ring even in a frame without a key
    // press.
    for (const Touch& touch : Input::State().allTouches()) {
        if (touch.phase == TouchPhase::Began) UiFocus::HideRing();
    }
    const bool submit = Input::GetMenuActionDown(MenuAction::Submit);
    glm::vec2 direction(0.0f);
    // Screen y grows downwards, so up is negative. If several directions are pressed in one frame,
    // the last test that matches wins: Up with Right moves right.
    if (Input::GetMenuActionDown(MenuAction::Up)) direction = {0, -1};
    if (Input::GetMenuActionDown(MenuAction::Down)) direction = {0, 1};
    if (Input::GetMenuActionDown(MenuAction::Left)) direction = {-1, 0};
    if (Input::GetMenuActionDown(MenuAction::Right)) direction = {1, 0};
    const bool moved = direction != glm::vec2(0.0f);
    // While keys are in use the focus follows panels opening and closing on its own.
    if (!submit && !moved && !UiFocus::ringWanted()) return;

    GameObject* panel = nullptr;
    const std::vector<Selectable*> controls = ReachableControls(&panel);
    Selectable* focused = UiFocus::current();
    // The flag is compared as well because a null panel_ alone cannot tell "no panel was open"
    // from a panel whose reference has become empty.
    if (panel != panel_.Get() || inPanel_ != (panel != nullptr)) {
        // A panel opened or closed: keep where the focus was, to come back to it.
        if (focused) Remember(inPanel_ ? panel_.Get() : nullptr, focused);
        panel_ = panel;
        inPanel_ = panel != nullptr;
    }
    // Also true when nothing is focused, so past this block `focused` is a non-null member of
    // `controls`.
    if (std::find(controls.begin(), controls.end(), focused) == controls.end()) {
        Selectable* start = DefaultFocus(panel, controls);
        UiFocus::Set(start, true);  // this key only shows where the focus is
        return;
    }
    // With the ring hidden, the first key only reveals it; a submit does not click a control the
    // player could not see was focused.
    if (!UiFocus::ringVisible()) {
        UiFocus::Set(focused, true);
        return;
    }
    if (submit) {
        focused->OnPointerClick();
        return;
    }
    if (!moved) return;
    // Left and right change a focused slider's value instead of leaving it; up and down still move
    // the focus away.
    if (auto* slider = dynamic_cast<Slider*>(focused); slider && direction.y == 0.0f) {
        const float range = slider->maxValue() - slider->minValue();
        // A range of 0 to 50 moves by 5 per key press, a whole-number slider by 1.
        const float step = slider->wholeNumbers() ? 1.0f : range / kSliderSteps;
        slider->SetValue(slider->value() + direction.x * step);
        return;
    }
    // With nothing in that direction the focus stays where it is.
    if (Selectable* next = Neighbour(*focused, direction, controls)) UiFocus::Set(next, true);
}

// Forgets the remembered places, so they no longer influence DefaultFocus once the navigator is
// enabled again.
void MenuNavigator::OnDisable() {
    rootFocus_ = nullptr;
    panelFocus_.clear();
}

}  // namespace luvora
