// The shop's three tabs: balls, mazes, backgrounds, one panel each.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

#include <glm/glm.hpp>

namespace luvora {

class Button;

/// Each tab hides the three panels, then shows its own and grows it from scale 0 with a
/// bounce over 0.2 s of real time. Before the first press the panels keep the state the scene
/// gives them. The tab of the shown panel has its own colour, so the player sees which is open.
class ShopUI : public Component {
public:
    Ref<Button> BallButton;
    Ref<Button> MazeButton;
    Ref<Button> BackGroundButton;
    Ref<GameObject> BallPanel;
    Ref<GameObject> MazePanel;
    Ref<GameObject> BackGroundPanel;
    glm::vec4 tabColor{0.36f, 0.42f, 0.55f, 1.0f};        ///< RGBA of the other tabs
    glm::vec4 chosenTabColor{0.98f, 0.62f, 0.25f, 1.0f};  ///< RGBA of the shown panel's tab

    /// Hides the three panels.
    void DisableALlPanel();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowTab(GameObject* panel);
    /// Colours each tab by whether its panel is the one shown.
    void MarkShownTab();
    SubscriptionId ballClick_ = 0, mazeClick_ = 0, backgroundClick_ = 0;
};

}  // namespace luvora
