// The pointer life cycle of controls over the UI hit test.
#include "platform/UiPointerRouter.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace luvora::platform {

namespace {

// Turns each frame's touches, mouse position and keys into calls on UI controls. Route handles
// touches first, then hover, then keys for the focused field, so a tap that moves the focus
// decides where the same frame's text goes. A touch that begins on a control which accepts it is
// kept in presses_ and found again by fingerId until it ends. Touch and mouse positions count y up
// from the bottom while UI rectangles count it down, so each point is flipped first: y 700 on a
// 720-pixel-high screen becomes 20.
glm::vec2 ToYDown(glm::vec2 point, glm::vec2 screen) { return {point.x, screen.y - point.y}; }

}  // namespace

UiHit UiPointerRouter::HitTest(glm::vec2 point, glm::vec2 screen) { return UiRaycast::HitTest(point, screen); }

// Ends the edit of the field that loses focus. Passing the field that already has it leaves its
// edit running, and null only clears the focus.
void UiPointerRouter::Focus(InputField* field) {
    if (focused_ && focused_.Get() != field) focused_->EndEdit();
    focused_ = field;
}

void UiPointerRouter::Route(InputState& input, glm::vec2 screen) {
    for (const Touch& touch : input.allTouches()) {
        const glm::vec2 point = ToYDown(touch.position, screen);
        auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == touch.fingerId; });
        if (touch.phase == TouchPhase::Began) {
            const UiHit hit = HitTest(point, screen);
            if (!hit.graphic) {
                Focus(nullptr);  // a tap on the game ends text editing
                continue;
            }
            // Claimed before any control is looked at, so a plain panel, or a control that refuses
            // the press, still keeps the finger from gameplay.
            input.ClaimForUi(touch.fingerId);
            auto* field = dynamic_cast<InputField*>(hit.selectable);
            // A press on a text field leaves the focus alone for now; it moves at the click, once
            // the finger is released over the field.
            if (!field) Focus(nullptr);
            // Without a true result no press is stored, and the finger's later phases are skipped.
            if (hit.selectable && hit.selectable->OnPointerDown(UiLayout::NormalizedPoint(hit.rect, point))) {
                hit.selectable->OnPointerEnter();
                presses_.push_back({touch.fingerId, hit.selectable});
            }
            continue;
        }
        if (press == presses_.end()) continue;
        Selectable* control = press->control.Get();
        const auto rect = control ? UiLayout::ComputeScreenRect(control->gameObject(), screen) : std::nullopt;
        // The control can vanish or lose its screen rectangle while the finger is down; the press
        // is then dropped with no up or click.
        if (!control || !rect) {
            presses_.erase(press);
            continue;
        }
        const bool inside = rect->Contains(point);
        if (touch.phase == TouchPhase::Moved) {
            control->OnDrag(UiLayout::NormalizedPoint(*rect, point));
            // Enter and exit are sent just when the finger crosses the edge, while drags go on
            // outside the rectangle too.
            if (inside != control->isPointerInside()) inside ? control->OnPointerEnter() : control->OnPointerExit();
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled) {
            control->OnPointerUp();
            // Up precedes click, and a cancelled touch gets the up alone.
            if (touch.phase == TouchPhase::Ended && inside) {
                control->OnPointerClick();
                if (auto* field = dynamic_cast<InputField*>(control); field && field->isFocused()) Focus(field);
            }
            // A control the mouse still hovers keeps its highlight after the release.
            if (control != hovered_.Get()) control->OnPointerExit();
            presses_.erase(press);
        }
    }

    // Hover follows the mouse when no button is held (a finger has no hover).
    if (input.mousePresent() && presses_.empty()) {
        const UiHit hit = HitTest(ToYDown(input.mousePosition(), screen), screen);
        // Comparing with the last hovered control sends enter and exit once per change, not every
        // frame.
        if (hit.selectable != hovered_.Get()) {
            if (hovered_) hovered_->OnPointerExit();
            hovered_ = hit.selectable;
            if (hovered_) hovered_->OnPointerEnter();
        }
    }

    if (InputField* field = focused_.Get()) {
        // A field may have stopped editing by itself; its keys must then go nowhere.
        if (!field->isFocused()) {
            focused_ = nullptr;
        } else {
            if (!input.text().empty()) field->InsertText(input.text());
            if (input.GetKeyDown(Key::Backspace)) field->DeleteBackward();
            if (input.GetKeyDown(Key::Delete)) field->DeleteForward();
            if (input.GetKeyDown(Key::Left)) field->MoveCaret(-1);
            if (input.GetKeyDown(Key::Right)) field->MoveCaret(1);
            if (input.GetKeyDown(Key::Home)) field->SetCaretPosition(0);
            // Passes 1073741824 instead of the text's length, so the limit has to be applied
            // inside SetCaretPosition.
            if (input.GetKeyDown(Key::End)) field->SetCaretPosition(1 << 30);
            // Comes last so that text and keys from the same frame still reach the field before
            // its edit ends.
            if (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Escape)) Focus(nullptr);
        }
    }
}

}  // namespace luvora::platform
