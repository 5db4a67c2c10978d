// The main menu: play, settings and shop buttons, each opening its own panel with a bounce.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace luvora {

class Button;

/// Each button opens its panel (growing it from nothing) and closes the other two at once;
/// pressing the button of an open panel shrinks it away. All panels start hidden.
class MainMenuUI : public Component {
public:
    Ref<Button> PlayButton;
    Ref<Button> SettingButton;
    Ref<Button> ShopButton;
    Ref<GameObject> PlayPanel;
    Ref<GameObject> SettingPanel;
    Ref<GameObject> ShopPanel;

    /// Hides the three panels except `notToDisable` (none: all three).
    void DisableAllPanel(GameObject* notToDisable);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    /// Bumps `button` to `bumpScale` and back to `restScale`, and opens or closes `panel`.
    void Press(Button* button, GameObject* panel, float bumpScale, float restScale);
    SubscriptionId playClick_{}, settingClick_{}, shopClick_{};
};

}  // namespace luvora
