// The advertisements' privacy dialog: what the house ads use, the consent and the tracking choice.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/online/AdNetwork.h"

#include <functional>

namespace luvora {

class Toggle;

/// A dialog over every scene in the colours the build configuration gives (title and content
/// white with black text, buttons yellow with white text), with a switch for the tracking
/// authorisation and two answers: "Accept" (consent given) and "Decline". It closes itself
/// and reports the choice once.
class AdPrivacyDialog : public Component {
public:
    using Chosen = std::function<void(bool consent, bool tracking)>;

    static constexpr const char* kTitle = "Advertising and your privacy";
    static constexpr const char* kContent =
        "Luvora shows advertisements for its own features: new skins, the endless mode, the "
        "leaderboard. They come from the game's server, which counts how often each one is shown, "
        "tapped and watched to the end, without knowing who you are.\n\n"
        "Tracking would let advertisements be picked for you with your device's identifier: the "
        "game asks first and keeps your answer. You can change both choices in Settings at any time.";
    static constexpr const char* kTrackingLabel = "Allow tracking with my device's identifier";

    /// Opens the dialog in the survivors' scene with the switch set to `tracking`.
    static AdPrivacyDialog* Open(const PrivacyDialogConfiguration& colours, bool tracking, Chosen chosen);
    /// Whether a dialog waits for the player's answer (the main menu's other first-start
    /// questions wait behind it).
    static bool IsOpen() { return open_ && !open_->answered_; }

    /// The answers, as the player taps them.
    void Accept();
    void Decline();
    bool trackingSwitchOn() const;
    void SetTrackingSwitch(bool on);
    /// Takes it off the screen without an answer.
    void Dismiss();

private:
    void Build(const PrivacyDialogConfiguration& colours, bool tracking);
    void Answer(bool consent);

    static inline thread_local Ref<AdPrivacyDialog> open_;  ///< the newest one opened

    Chosen chosen_;
    Ref<Toggle> tracking_;
    bool answered_ = false;
};

}  // namespace luvora
