// The shop's three tabs: balls, mazes, backgrounds, one panel each.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace luvora {

class Button;

/// Each tab hides the three panels, then shows its own and grows it from scale 0 with a
/// bounce over 0.2 s of real time. Before the first press the panels keep the state the scene
/// gives them.
class ShopUI : public Component {
public:
    Ref<Button> BallButton;
    Ref<Button> MazeButton;
    Ref<Button> BackGroundButton;
    Ref<GameObject> BallPanel;
    Ref<GameObject> MazePanel;
    Ref<GameObject> BackGroundPanel;

    /// Hides the three panels.
    void DisableALlPanel();

    void Awake() override;
    void OnDestroy() override;

private:
    void ShowTab(GameObject* panel);
    SubscriptionId ballClick_ = 0, mazeClick_ = 0, backgroundClick_ = 0;
};

}  // namespace luvora
