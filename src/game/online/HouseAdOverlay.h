// What the house ad network puts on screen: the banner strip, the interstitial card and the
// rewarded clip with its countdown, built in code over every scene.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <functional>
#include <string>

namespace luvora {

class Button;
class Image;
class Text;
class VideoPlayer;

/// One advertisement as the overlay shows it.
struct HouseAdView {
    std::string title;         ///< the headline
    std::string callToAction;  ///< the button's text
    std::string picturePath;   ///< a picture creative's file (banner, interstitial)
    std::string clipPath;      ///< a clip creative's file (rewarded)
    double clipSeconds = 0;    ///< how long the clip must be watched for the reward
};

/// Lives in the survivors' scene, so a scene change under it keeps it on screen; it follows
/// real time, since a full-screen advertisement pauses the game.
///   Banner: a strip of the picture's proportions, as wide as the screen allows (at most
///     `kBannerMaxWidth` units), at the bottom edge, centred; a tap on it is a click.
///   Interstitial: the picture over the whole screen (a tap on it is a click); the close
///     button appears after `kInterstitialCloseDelay` seconds.
///   Rewarded: the clip over the whole screen with its call to action below, a countdown of
///     the seconds left and a close button from the start; closing early earns nothing, the end of the
///     countdown earns.
class HouseAdOverlay : public Component {
public:
    enum class Style { Banner, Interstitial, Rewarded };

    static constexpr float kInterstitialCloseDelay = 3.0f;  ///< s before the card can be closed
    static constexpr float kBannerMaxWidth =
        384.0f;                                   ///< canvas units: 60 high, below the menu's lowest button
    static constexpr float kBannerAspect = 6.4f;  ///< width / height of the strip's pictures

    struct Callbacks {
        std::function<void()> clicked;             ///< the picture or its call to action was tapped
        std::function<void(bool watched)> closed;  ///< closed by the player (false) or watched to the end
    };

    /// A new overlay in the survivors' scene, showing `view` at once.
    static HouseAdOverlay* Open(Style style, const HouseAdView& view, Callbacks callbacks);
    /// Removes it from the screen without telling anybody (a destroyed banner, a network that goes).
    void Dismiss();

    /// The close button, as the player taps it.
    void PressClose();
    /// The picture or the call to action, as the player taps it.
    void PressCallToAction();

    Style style() const { return style_; }
    bool closeButtonShown() const;
    /// "Reward in 12 s" while a rewarded clip plays, else empty.
    std::string countdownText() const;
    float shownSeconds() const { return shown_; }
    void SetVisible(bool visible);

    void Update() override;

private:
    void Build(const HouseAdView& view);
    void BuildBanner(const HouseAdView& view);
    void BuildCard(const HouseAdView& view);
    void Finish(bool watched);
    void PlaceBanner();

    Style style_ = Style::Banner;
    Callbacks callbacks_;
    double clipSeconds_ = 0;
    float shown_ = 0;
    bool finished_ = false;
    Ref<GameObject> strip_;
    Ref<GameObject> closeButton_;
    Ref<Text> countdown_;
    Ref<VideoPlayer> player_;
};

}  // namespace luvora
