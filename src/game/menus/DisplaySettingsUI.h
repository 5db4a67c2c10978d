// The display settings in the menu: window size, full screen, vsync, anti-aliasing, frame cap.
#pragma once

#include "engine/Component.h"
#include "engine/DisplaySettings.h"
#include "engine/Ref.h"

#include <span>

namespace luvora {

class Text;
class Toggle;

/// Shows the display choices in effect and changes them: each change is kept in the settings
/// store (settings.json) at once and applied to the window where it can be while the game runs;
/// what cannot (anti-aliasing) is marked in `NoteText` as applying at the next start.
class DisplaySettingsUI : public Component {
public:
    Ref<Text> SizeText;  ///< "1280x720"
    Ref<Toggle> FullScreenSwitch;
    Ref<Toggle> VsyncSwitch;
    Ref<Text> MsaaText;      ///< "4x", "Off", "Auto"
    Ref<Text> FrameCapText;  ///< "60", "None"
    Ref<Text> NoteText;      ///< "Anti-aliasing applies at next start", or empty

    void NextSize();
    void PreviousSize();
    void SetFullScreen(bool on);
    void SetVsync(bool on);
    void NextMsaa();
    void PreviousMsaa();
    void NextFrameCap();
    void PreviousFrameCap();

    const DisplaySettings& chosen() const { return chosen_; }

    static std::string MsaaLabel(int samples);
    static std::string FrameCapLabel(int cap);

protected:
    void Start() override;

private:
    void Change(DisplaySettings next);
    /// Changes `setting` to the offered value `step` places after (or before) the chosen one.
    void StepSetting(int DisplaySettings::*setting, std::span<const int> offered, int step);
    void Show();

    DisplaySettings chosen_;
    std::string note_;
};

}  // namespace luvora
