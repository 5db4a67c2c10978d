// The control that keys and gamepad buttons act on, and whether its focus ring is shown.
#pragma once

#include "engine/Ref.h"

#include <glm/glm.hpp>

namespace luvora {

class Selectable;

/// One focused control per engine thread. Menu navigation moves it; the renderer draws a ring
/// around it while the ring is shown (from the first menu key until a pointer is used).
class UiFocus {
public:
    /// The focused control while it can still be used, else nullptr.
    static Selectable* current();
    /// Whether the renderer should draw the focus ring around current().
    static bool ringVisible();
    /// Whether the player is using keys (the ring comes back once a control has the focus).
    static bool ringWanted();
    /// Focuses `control` (nullptr: nothing) and shows or hides the ring.
    static void Set(Selectable* control, bool showRing);
    /// A pointer was used: the ring goes away, the focus stays for the next key.
    static void HideRing();

    /// The screen the UI is laid out on, in pixels (a phone's 1080x1920 until a platform says).
    static glm::vec2 screen();
    static void SetScreen(glm::vec2 pixels);
};

}  // namespace luvora
