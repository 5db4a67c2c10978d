// The shop's tabs.
#include "game/shop/ShopUI.h"

#include "engine/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <utility>

namespace luvora {

// Switches between three panels by their tab buttons. Awake subscribes the clicks, and each click
// runs ShowTab, which hides every panel, activates the chosen one and starts its grow. No field
// records the open tab: MarkShownTab reads the panels' active flags and colours the buttons from
// them, so it has to run after the flags change.
LUVORA_COMPONENT(ShopUI) {
    type.Field("BallButton", &ShopUI::BallButton)
        .Field("MazeButton", &ShopUI::MazeButton)
        .Field("BackGroundButton", &ShopUI::BackGroundButton)
        .Field("BallPanel", &ShopUI::BallPanel)
        .Field("MazePanel", &ShopUI::MazePanel)
        .Field("BackGroundPanel", &ShopUI::BackGroundPanel)
        .Field("tabColor", &ShopUI::tabColor)
        .Field("chosenTabColor", &ShopUI::chosenTabColor);
    type.Operation("DisableALlPanel", &ShopUI::DisableALlPanel);
}

namespace {
constexpr float kGrowSeconds = 0.2f;
}

void ShopUI::Awake() {
    // The panel is looked up when the click comes, not here, so a panel assigned later is still
    // found.
    if (BallButton) ballClick_ = BallButton->onClick.Subscribe([this] { ShowTab(BallPanel.Get()); });
    if (MazeButton) mazeClick_ = MazeButton->onClick.Subscribe([this] { ShowTab(MazePanel.Get()); });
    if (BackGroundButton)
        backgroundClick_ = BackGroundButton->onClick.Subscribe([this] { ShowTab(BackGroundPanel.Get()); });
}

void ShopUI::Start() {
    // Colours the tabs for the panel the scene starts with, before any press.
    MarkShownTab();
}

void ShopUI::OnDestroy() {
    if (BallButton) BallButton->onClick.Unsubscribe(ballClick_);
    if (MazeButton) MazeButton->onClick.Unsubscribe(mazeClick_);
    if (BackGroundButton) BackGroundButton->onClick.Unsubscribe(backgroundClick_);
}

void ShopUI::DisableALlPanel() {
    for (GameObject* panel : {BallPanel.Get(), MazePanel.Get(), BackGroundPanel.Get()}) {
        if (panel) panel->SetActive(false);
    }
}

void ShopUI::ShowTab(GameObject* panel) {
    DisableALlPanel();
    if (!panel) return;
    panel->SetActive(!panel->activeSelf());  // just hidden: shown
    // A grow still running on this panel would fight the new one.
    Tweens::Kill(panel->transform());
    // The scale is zeroed after the old grow is stopped and before the new one starts, so the
    // growth begins from nothing even when the same tab is pressed twice.
    panel->transform().SetLocalScale(glm::vec3(0.0f));
    Tweens::ScaleTo(panel->transform(), 1.0f, kGrowSeconds)
        .SetEase(Ease::OutBounce)
        .SetUpdate(UpdateMode::RealTime);
    MarkShownTab();
}

void ShopUI::MarkShownTab() {
    const std::pair<Button*, GameObject*> tabs[] = {{BallButton.Get(), BallPanel.Get()},
                                                    {MazeButton.Get(), MazePanel.Get()},
                                                    {BackGroundButton.Get(), BackGroundPanel.Get()}};
    for (const auto& [button, panel] : tabs) {
        Image* image = button ? button->gameObject().GetComponent<Image>() : nullptr;
        // A tab without a panel takes the plain colour, and a button without an Image is skipped.
        if (image) image->color = panel && panel->activeSelf() ? chosenTabColor : tabColor;
    }
}

}  // namespace luvora
