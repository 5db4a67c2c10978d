// The notice's widgets, built in code so that every scene gets it without carrying it.
#include "game/profile/ProfileNotice.h"

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/OverlayWidgets.h"

namespace luvora {

namespace {}  // namespace

void ProfileNotice::Show(const std::string& message) {
    if (!instance) {
        // Kept with the profile store: a notice raised while a scene loads must outlive it.
        Scene& survivors = Engine::Current().scenes().survivors();
        instance = survivors.CreateObject("ProfileNotice")->AddComponent<ProfileNotice>();
        instance->Build();
    }
    ProfileNotice& notice = *instance;
    if (!notice.gameObject().activeSelf()) {
        notice.label_->text.clear();
        notice.gameObject().SetActive(true);
    }
    if (!notice.label_->text.empty()) notice.label_->text += "\n";
    notice.label_->text += message;
    notice.shownFor_ = 0.0f;
}

void ProfileNotice::Build() {
    GameObject& root = gameObject();
    AddOverlayCanvas(root, {1080.0f, 1920.0f}, 1.0f, 1000);  // above every scene's own canvases

    Scene& scene = *root.scene();
    GameObject* panel = scene.CreateObject("Panel", &root);
    Place(*panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {1900.0f, 250.0f});
    auto* background = panel->AddComponent<Image>();
    background->color = {0.12f, 0.13f, 0.18f, 0.94f};

    GameObject* text = scene.CreateObject("Message", panel);
    Place(*text, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-80.0f, 0.0f}, {-200.0f, -40.0f});
    label_ = Label(*text, "", 38.0f, TextAnchor::MiddleLeft, {1.0f, 1.0f, 1.0f, 1.0f});

    GameObject* ok = MakeButton(scene, *panel, "OK", "OK", {0.98f, 0.62f, 0.25f, 1.0f},
                                {1.0f, 1.0f, 1.0f, 1.0f}, 44.0f, [this] { Close(); });
    Place(*ok, {1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}, {-24.0f, 0.0f}, {130.0f, 96.0f});
}

std::string ProfileNotice::message() const {
    return gameObject().activeSelf() && label_ ? label_->text : std::string();
}

void ProfileNotice::Close() {
    gameObject().SetActive(false);
}

void ProfileNotice::Update() {
    shownFor_ += Time::unscaledDeltaTime();  // real time: a paused game still sees it go
    if (shownFor_ >= ShowSeconds) Close();
}

void ProfileNotice::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

}  // namespace luvora
