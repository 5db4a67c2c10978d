// The privacy dialog's widgets, built in code like the other overlays of the online services.
#include "game/online/AdPrivacyDialog.h"

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/OverlayWidgets.h"

namespace luvora {

namespace {

// Puts the privacy dialog on screen and turns the player's answer into one callback. Open creates
// the component in the survivors' scene, notes it in open_ and stores the callback before Build
// lays out the widgets. The buttons, Accept and Decline all end in Answer, which reads the switch,
// destroys the dialog and reports; Dismiss closes it without reporting. Both set answered_, which
// IsOpen reads and which makes later answers do nothing.
glm::vec4 Colour(const AdColor& c) {
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace

AdPrivacyDialog* AdPrivacyDialog::Open(const PrivacyDialogConfiguration& colours, bool tracking,
                                       Chosen chosen) {
    Scene& survivors = Engine::Current().scenes().survivors();
    auto* dialog = survivors.CreateObject("AdPrivacyDialog")->AddComponent<AdPrivacyDialog>();
    open_ = dialog;
    dialog->chosen_ = std::move(chosen);
    dialog->Build(colours, tracking);
    return dialog;
}

void AdPrivacyDialog::Build(const PrivacyDialogConfiguration& colours, bool tracking) {
    GameObject& root = gameObject();
    Scene& scene = *root.scene();
    // Above the advertisements and the scenes, below the profile notice.
    AddOverlayCanvas(root, {1280.0f, 720.0f}, 0.5f, 980);

    GameObject* shade = scene.CreateObject("Shade", &root);
    Place(*shade, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    shade->AddComponent<Image>()->color = {0, 0, 0, 0.6f};  // takes the taps meant for the game

    GameObject* title = scene.CreateObject("Title", &root);
    Place(*title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 222}, {820, 84});
    title->AddComponent<Image>()->color = Colour(colours.titleBackgroundColor);
    GameObject* titleText = scene.CreateObject("Label", title);
    Place(*titleText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-48, 0});
    Label(*titleText, kTitle, 38, TextAnchor::MiddleLeft, Colour(colours.titleTextColor));

    GameObject* content = scene.CreateObject("Content", &root);
    // The content hangs from its top edge at 216 and the title stands on its bottom edge at 222,
    // so 6 units stay free between the two panels.
    Place(*content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 216}, {820, 450});
    content->AddComponent<Image>()->color = Colour(colours.contentBackgroundColor);
    GameObject* body = scene.CreateObject("Text", content);
    Place(*body, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 40}, {-64, -110});
    Label(*body, kContent, 25, TextAnchor::UpperLeft, Colour(colours.contentTextColor));

    // The tracking authorisation: a switch with its label, inside the content.
    GameObject* row = scene.CreateObject("Tracking", content);
    Place(*row, {0, 0}, {1, 0}, {0.5f, 0}, {0, 118}, {-64, 48});
    GameObject* box = scene.CreateObject("Switch", row);
    Place(*box, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {44, 44});
    auto* boxImage = box->AddComponent<Image>();
    boxImage->color = Colour(colours.contentTextColor);
    GameObject* inner = scene.CreateObject("Inner", box);
    // A negative size shrinks a stretched child: 44 - 8 leaves a 36-unit square, so 4 units of the
    // box show around it as a frame.
    Place(*inner, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8});
    auto* innerImage = inner->AddComponent<Image>();
    innerImage->color = Colour(colours.contentBackgroundColor);
    // Inner and mark let taps through to the box image, which is the toggle's target.
    innerImage->raycastTarget = false;
    GameObject* mark = scene.CreateObject("Mark", box);
    Place(*mark, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-18, -18});
    auto* markImage = mark->AddComponent<Image>();
    markImage->color = Colour(colours.buttonBackgroundColor);
    markImage->raycastTarget = false;
    auto* toggle = box->AddComponent<Toggle>();
    toggle->targetGraphic = boxImage;
    toggle->graphic = markImage;
    toggle->SetIsOnWithoutNotify(tracking);
    tracking_ = toggle;
    GameObject* rowText = scene.CreateObject("Label", row);
    // The label starts 68 units from the row's left edge (34 + 68 / 2), clear of the 44-unit
    // switch, and ends at the row's right edge.
    Place(*rowText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {34, 0}, {-68, 0});
    Label(*rowText, kTrackingLabel, 25, TextAnchor::MiddleLeft, Colour(colours.contentTextColor));

    // The lambda's references are valid only while Build runs, so the handler kept by the button
    // captures just the dialog and the consent value.
    auto answer = [&](const char* name, const char* text, float x, bool consent) {
        GameObject* object =
            MakeButton(scene, *content, name, text, Colour(colours.buttonBackgroundColor),
                       Colour(colours.buttonTextColor), 32, [this, consent] { Answer(consent); });
        Place(*object, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 28}, {300, 70});
    };
    answer("Decline", "Decline", -170, false);
    answer("Accept", "Accept", 170, true);
}

bool AdPrivacyDialog::trackingSwitchOn() const {
    const Toggle* toggle = tracking_.Get();
    // Without a live toggle the switch counts as off, so tracking is never reported as allowed by
    // default.
    return toggle && toggle->isOn();
}

void AdPrivacyDialog::SetTrackingSwitch(bool on) {
    if (Toggle* toggle = tracking_.Get()) toggle->SetIsOn(on);
}

void AdPrivacyDialog::Accept() {
    Answer(true);
}

void AdPrivacyDialog::Decline() {
    Answer(false);
}

void AdPrivacyDialog::Answer(bool consent) {
    // The first answer wins: a second tap, or one after Dismiss, ends here and the callback runs
    // at most once.
    if (answered_) return;
    answered_ = true;
    // Declining the advertisements' consent declines tracking with it.
    const bool tracking = consent && trackingSwitchOn();
    // The callback moves to a local because chosen_ belongs to the object being destroyed. It runs
    // last, when IsOpen no longer counts this dialog.
    auto chosen = std::move(chosen_);
    Destroy(&gameObject());
    if (chosen) chosen(consent, tracking);
}

void AdPrivacyDialog::Dismiss() {
    answered_ = true;
    // Dropping the callback uncalled also releases whatever it captured.
    chosen_ = {};
    Destroy(&gameObject());
}

}  // namespace luvora
