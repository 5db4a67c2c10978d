// Keyboard and gamepad use of a canvas: arrows and the d-pad move a visible focus, Enter and A press.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <glm/glm.hpp>

#include <utility>
#include <vector>

namespace luvora {

class Selectable;

/// On a screen-space canvas. The controls it reaches are those a tap at their centre would hit
/// (hidden, covered and switched-off ones are skipped). When a panel is open (a child of the
/// canvas with an image that holds reachable controls; the last drawn one wins) focus stays
/// inside it. Up, Down, Left and Right move the focus to the nearest control that way; on a
/// slider Left and Right move its value. Submit presses a button or flips a switch. Back is
/// left to BackAction. The first key after a pointer was used only shows the focus ring.
class MenuNavigator : public Component {
public:
    /// Whether keys reach controls outside any panel; false in levels, where arrows tilt the
    /// board and Enter must not press the pause button behind the player's back. Default true.
    bool navigateWithoutPanel = true;
    /// Where the focus starts outside panels (the main action); none: the first control drawn.
    Ref<Selectable> firstSelected;

    /// The controls keys can reach now: those of the open panel, else (when allowed) all;
    /// in drawing order. `panel` receives the open panel, or nullptr.
    std::vector<Selectable*> ReachableControls(GameObject** panel = nullptr) const;
    /// The control Up/Down/Left/Right (`direction` in screen pixels, y down) leads to from
    /// `from` among `controls`, or nullptr when none lies that way.
    static Selectable* Neighbour(const Selectable& from, glm::vec2 direction,
                                 const std::vector<Selectable*>& controls);

protected:
    void Update() override;
    void OnDisable() override;

private:
    Selectable* DefaultFocus(GameObject* panel, const std::vector<Selectable*>& controls) const;
    void Remember(GameObject* panel, Selectable* control);

    Ref<GameObject> panel_;  // the panel the focus was last in (none: the canvas itself)
    bool inPanel_ = false;
    Ref<Selectable> rootFocus_;                                            // last focus outside panels
    std::vector<std::pair<Ref<GameObject>, Ref<Selectable>>> panelFocus_;  // last focus per panel
};

}  // namespace luvora
