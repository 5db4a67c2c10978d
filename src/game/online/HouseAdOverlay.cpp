// The house ads' widgets, built in code so that every scene can show them without carrying them.
#include "game/online/HouseAdOverlay.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/core/OverlayWidgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace luvora {

namespace {

// Builds a house advertisement's widgets on an object that outlives scene changes, then drives
// them by real time. Open sets the style, callbacks and clip length, and Build lays out either a
// banner strip or a full-screen card. From then on Update adds up the shown time, which refits the
// banner, reveals the interstitial's close button or counts the rewarded clip down. A tap on the
// picture only calls the clicked callback, while a close or the end of the countdown goes through
// Finish. Finish and Dismiss both set finished_, after which ticks, taps and closes do nothing.
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr glm::vec4 kShade{0, 0, 0, 0.55f};

}  // namespace

HouseAdOverlay* HouseAdOverlay::Open(Style style, const HouseAdView& view, Callbacks callbacks) {
    Scene& survivors = Engine::Current().scenes().survivors();
    const char* name = style == Style::Banner ? "HouseAdBanner" : "HouseAdFullScreen";
    auto* overlay = survivors.CreateObject(name)->AddComponent<HouseAdOverlay>();
    // These fields must be set before Build, which picks the layout by style_ and writes the first
    // countdown from clipSeconds_.
    overlay->style_ = style;
    overlay->callbacks_ = std::move(callbacks);
    overlay->clipSeconds_ = view.clipSeconds;
    overlay->Build(view);
    return overlay;
}

void HouseAdOverlay::Build(const HouseAdView& view) {
    // Above the scenes' canvases; a full-screen advertisement also above the banner.
    AddOverlayCanvas(gameObject(), {1280.0f, 720.0f}, 0.5f, style_ == Style::Banner ? 900 : 950);
    if (style_ == Style::Banner) {
        BuildBanner(view);
    } else {
        BuildCard(view);
    }
}

void HouseAdOverlay::BuildBanner(const HouseAdView& view) {
    Scene& scene = *gameObject().scene();
    GameObject* strip = scene.CreateObject("Strip", &gameObject());
    strip_ = strip;
    // Anchor and pivot share the bottom centre, so PlaceBanner can change the size alone and the
    // strip stays centred on the edge.
    Place(*strip, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0},
          {kBannerMaxWidth, kBannerMaxWidth / kBannerAspect});
    auto* picture = strip->AddComponent<Image>();
    picture->color = kWhite;
    if (!view.picturePath.empty()) picture->sprite = std::make_shared<Sprite>(Sprite{view.picturePath});
    auto* button = strip->AddComponent<Button>();
    button->targetGraphic = picture;
    button->onClick.Subscribe([this] { PressCallToAction(); });
    // Fits the strip to the screen at once instead of leaving the full width up until the first
    // Update.
    PlaceBanner();
}

// Runs on every banner tick, so the strip follows a resized window. A canvas 300 units wide gives
// a strip of 300 by 46.875; one of 384 or more gives 384 by 60.
void HouseAdOverlay::PlaceBanner() {
    GameObject* strip = strip_.Get();
    auto* canvas = gameObject().GetComponent<Canvas>();
    if (!strip || !canvas) return;
    // At least one pixel each way, so a window without a size never puts a zero into the canvas
    // calculation.
    const glm::vec2 screen(std::max(1, Screen::width()), std::max(1, Screen::height()));
    // Adaptive: the width the screen gives, in the pictures' proportions.
    const float width = std::min(kBannerMaxWidth, canvas->CanvasSize(screen).x);
    strip->GetComponent<RectTransform>()->sizeDelta = {width, width / kBannerAspect};
}

// Both full-screen styles share the shade, picture, close button and badge. They differ in what
// fills the picture, in the extra button below a clip and in when closing becomes possible.
void HouseAdOverlay::BuildCard(const HouseAdView& view) {
    Scene& scene = *gameObject().scene();
    GameObject& root = gameObject();

    GameObject* shade = scene.CreateObject("Shade", &root);
    Place(*shade, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    shade->AddComponent<Image>()->color = {0.02f, 0.02f, 0.05f, 1};  // also takes the taps meant for the game

    GameObject* picture = scene.CreateObject("Picture", &root);
    Place(*picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    auto* image = picture->AddComponent<Image>();
    image->color = kWhite;
    if (style_ == Style::Rewarded) {
        auto* player = picture->AddComponent<VideoPlayer>();
        player->clip = std::make_shared<VideoClip>(VideoClip{view.clipPath, view.clipPath});
        // The reward is timed by shown_ and not by the player, so a clip shorter than clipSeconds
        // must not start over while the countdown goes on.
        player->isLooping = false;
        // Keeps the clip moving while game time is stopped, at the same pace as shown_.
        player->useUnscaledTime = true;
        player->Play();
        image->texture = player->texture();
        player_ = player;
    } else if (!view.picturePath.empty()) {
        image->sprite = std::make_shared<Sprite>(Sprite{view.picturePath});
    }
    auto* tap = picture->AddComponent<Button>();
    tap->targetGraphic = image;
    tap->normalColor = tap->highlightedColor = kWhite;  // the picture keeps its colours under the pointer
    tap->onClick.Subscribe([this] { PressCallToAction(); });

    if (style_ == Style::Rewarded) {
        // A card's picture carries its own button; a clip gets one below it.
        GameObject* action = MakeButton(scene, root, "CallToAction", view.callToAction, kYellow, kWhite, 34,
                                        [this] { PressCallToAction(); });
        Place(*action, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {360, 76});
    }

    GameObject* close = MakeButton(scene, root, "Close", "X", kShade, kWhite, 40, [this] { PressClose(); });
    Place(*close, {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {72, 72});
    closeButton_ = close;
    close->SetActive(style_ == Style::Rewarded);  // the card's appears after its delay

    GameObject* badge = scene.CreateObject("Badge", &root);
    Place(*badge, {0, 1}, {0, 1}, {0, 1}, {24, -24}, {style_ == Style::Rewarded ? 300.0f : 240.0f, 56});
    badge->AddComponent<Image>()->color = kShade;
    GameObject* badgeText = scene.CreateObject("Label", badge);
    // Stretched over the badge but 24 units narrower, which leaves 12 units free on either side of
    // the text.
    Place(*badgeText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, 0});
    countdown_ = Label(*badgeText, "", 28, TextAnchor::MiddleLeft, kWhite);
    countdown_->text = style_ == Style::Rewarded ? countdownText() : "Advertisement";
}

void HouseAdOverlay::Dismiss() {
    // The flag and the emptied callbacks silence this overlay at once, whenever the object itself
    // goes.
    finished_ = true;
    callbacks_ = {};
    Destroy(&gameObject());
}

void HouseAdOverlay::SetVisible(bool visible) {
    // Hiding does not end the advertisement: the callbacks and the time already counted are kept.
    gameObject().SetActive(visible);
}

bool HouseAdOverlay::closeButtonShown() const {
    // A banner never sets this reference, so it answers false here.
    GameObject* close = closeButton_.Get();
    return close && close->activeSelf();
}

std::string HouseAdOverlay::countdownText() const {
    if (style_ != Style::Rewarded) return "";
    // Rounded up, so zero appears only when the time is over: a 12 s clip after 11.2 s still reads
    // 1. The lower bound absorbs a last frame that runs past the end.
    const int left = static_cast<int>(std::ceil(std::max(0.0, clipSeconds_ - shown_)));
    return fmt::format("Reward in {} s", left);
}

void HouseAdOverlay::PressClose() {
    // Tests the button's own state, so a call before the interstitial's delay has passed is
    // ignored just like a tap.
    if (style_ == Style::Banner || !closeButtonShown()) return;
    Finish(false);
}

void HouseAdOverlay::PressCallToAction() {
    if (finished_ || !callbacks_.clicked) return;
    callbacks_.clicked();
}

void HouseAdOverlay::Finish(bool watched) {
    if (finished_) return;
    finished_ = true;
    // Taken out before the callbacks are cleared and called last, so the handler meets an overlay
    // that is already finished and cannot be reported a second time.
    auto closed = std::move(callbacks_.closed);
    callbacks_ = {};
    Destroy(&gameObject());
    if (closed) closed(watched);
}

void HouseAdOverlay::Update() {
    if (finished_) return;
    shown_ += Time::unscaledDeltaTime();  // real time: the game stands still under the advertisement
    switch (style_) {
        case Style::Banner:
            PlaceBanner();
            break;
        case Style::Interstitial:
            if (shown_ >= kInterstitialCloseDelay && !closeButtonShown()) closeButton_->SetActive(true);
            break;
        case Style::Rewarded:
            if (Text* label = countdown_.Get()) label->text = countdownText();
            // A clip length of zero ends on the first tick and counts as watched.
            if (shown_ >= clipSeconds_) Finish(true);
            break;
    }
}

}  // namespace luvora
