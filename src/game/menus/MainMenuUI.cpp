// The main menu's panels and button bumps.
#include "game/menus/MainMenuUI.h"

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

namespace luvora {

LUVORA_COMPONENT(MainMenuUI) {
    type.Field("PlayButton", &MainMenuUI::PlayButton)
        .Field("SettingButton", &MainMenuUI::SettingButton)
        .Field("ShopButton", &MainMenuUI::ShopButton)
        .Field("PlayPanel", &MainMenuUI::PlayPanel)
        .Field("SettingPanel", &MainMenuUI::SettingPanel)
        .Field("ShopPanel", &MainMenuUI::ShopPanel);
}

namespace {
// The play button is drawn larger than the other two and rests at its own size.
constexpr float kPlayBump = 1.332965f;
constexpr float kPlayRest = 1.1591f;
constexpr float kBump = 1.15f;
constexpr float kRest = 1.0f;
constexpr float kBumpSeconds = 0.05f;
constexpr float kPanelSeconds = 0.2f;
}  // namespace

void MainMenuUI::Awake() {
    if (PlayButton) {
        playClick_ = PlayButton->onClick.Subscribe(
            [this] { Press(PlayButton.Get(), PlayPanel.Get(), kPlayBump, kPlayRest); });
    }
    if (SettingButton) {
        settingClick_ = SettingButton->onClick.Subscribe(
            [this] { Press(SettingButton.Get(), SettingPanel.Get(), kBump, kRest); });
    }
    if (ShopButton) {
        shopClick_ =
            ShopButton->onClick.Subscribe([this] { Press(ShopButton.Get(), ShopPanel.Get(), kBump, kRest); });
    }
}

void MainMenuUI::Start() {
    DisableAllPanel(nullptr);
}

void MainMenuUI::OnDestroy() {
    if (PlayButton) PlayButton->onClick.Unsubscribe(playClick_);
    if (SettingButton) SettingButton->onClick.Unsubscribe(settingClick_);
    if (ShopButton) ShopButton->onClick.Unsubscribe(shopClick_);
}

void MainMenuUI::DisableAllPanel(GameObject* notToDisable) {
    for (GameObject* panel : {PlayPanel.Get(), SettingPanel.Get(), ShopPanel.Get()}) {
        if (panel && panel != notToDisable) panel->SetActive(false);
    }
}

void MainMenuUI::Press(Button* button, GameObject* panel, float bumpScale, float restScale) {
    DisableAllPanel(panel);
    Tweens::Kill(button->transform());
    Tweens::Sequence()
        .Append(Tweens::ScaleTo(button->transform(), bumpScale, kBumpSeconds).SetEase(Ease::OutBounce))
        .Append(Tweens::ScaleTo(button->transform(), restScale, kBumpSeconds).SetEase(Ease::InBounce));
    if (!panel) return;

    // A press during a grow or a shrink replaces it, so two tweens never fight over the panel.
    Tweens::Kill(panel->transform());
    if (panel->activeSelf()) {
        Ref<GameObject> closing = panel;
        // Hidden (not flipped) at the end: the panel may have been hidden meanwhile by another
        // button, and must not come back.
        Tweens::ScaleTo(panel->transform(), 0.0f, kPanelSeconds)
            .SetEase(Ease::InOutBounce)
            .OnComplete([closing] {
                if (closing) closing->SetActive(false);
            });
    } else {
        panel->SetActive(true);
        panel->transform().SetLocalScale(glm::vec3(0.0f));
        Tweens::ScaleTo(panel->transform(), 1.0f, kPanelSeconds).SetEase(Ease::OutBounce);
    }
}

}  // namespace luvora
