// The display settings panel.
#include "game/menus/DisplaySettingsUI.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <span>

namespace luvora {

LUVORA_COMPONENT(DisplaySettingsUI) {
    using D = DisplaySettingsUI;
    type.Field("SizeText", &D::SizeText)
        .Field("FullScreenSwitch", &D::FullScreenSwitch)
        .Field("VsyncSwitch", &D::VsyncSwitch)
        .Field("MsaaText", &D::MsaaText)
        .Field("FrameCapText", &D::FrameCapText)
        .Field("NoteText", &D::NoteText)
        .Operation("NextSize", &D::NextSize)
        .Operation("PreviousSize", &D::PreviousSize)
        .Operation("SetFullScreen", &D::SetFullScreen)
        .Operation("SetVsync", &D::SetVsync)
        .Operation("NextMsaa", &D::NextMsaa)
        .Operation("PreviousMsaa", &D::PreviousMsaa)
        .Operation("NextFrameCap", &D::NextFrameCap)
        .Operation("PreviousFrameCap", &D::PreviousFrameCap);
}

namespace {

/// The offered value `step` places after (or before) `value`; a value not offered goes to the
/// nearest offered one in that direction's order, clamped at the ends.
int Step(std::span<const int> offered, int value, int step) {
    // A value that is not offered starts just outside the list: at -1 going forward, so the step
    // lands on the first entry, or at `count` going back, so it lands on the last. With three
    // entries, index 2 stepped by +1 gives 3 and is clamped to 2, so the ends do not wrap.
    // `offered` must not be empty, or the clamp would have no valid range.
    const auto found = std::find(offered.begin(), offered.end(), value);
    const int count = static_cast<int>(offered.size());
    int index = found == offered.end() ? (step > 0 ? -1 : count) : static_cast<int>(found - offered.begin());
    index = std::clamp(index + step, 0, count - 1);
    return offered[static_cast<std::size_t>(index)];
}

// Width and height must both match an entry exactly; -1 tells the callers to search by width
// instead.
int SizeIndex(const DisplaySettings& s) {
    for (int i = 0; i < static_cast<int>(std::size(kDisplaySizes)); ++i)
        if (kDisplaySizes[i][0] == s.width && kDisplaySizes[i][1] == s.height) return i;
    return -1;
}

}  // namespace

// A negative count reads "Auto", 0 "Off", and 4 "4x".
std::string DisplaySettingsUI::MsaaLabel(int samples) {
    if (samples < 0) return "Auto";
    if (samples == 0) return "Off";
    return fmt::format("{}x", samples);
}

std::string DisplaySettingsUI::FrameCapLabel(int cap) {
    return cap > 0 ? std::to_string(cap) : "None";
}

void DisplaySettingsUI::Start() {
    chosen_ = Application::display();
    // Every change starts from chosen_ and is written and applied as a whole, so a full screen
    // entered outside this panel has to be in it. Otherwise changing only vsync would also save
    // and apply windowed mode.
    chosen_.fullScreen = chosen_.fullScreen || Screen::fullScreen();  // F11 may have changed it
    Show();
}

void DisplaySettingsUI::NextSize() {
    DisplaySettings next = chosen_;
    const int count = static_cast<int>(std::size(kDisplaySizes));
    int index = SizeIndex(chosen_);
    if (index < 0) {  // a size of its own (a dragged window): the next larger offered one
        // The search compares widths alone and relies on the list running from narrow to wide. A
        // window 1300 wide, with 1280 and 1600 offered next to each other, goes to 1600. When no
        // entry is wider, the last one is taken.
        index = 0;
        while (index < count - 1 && kDisplaySizes[index][0] <= chosen_.width) ++index;
    } else {
        index = std::min(index + 1, count - 1);
    }
    next.width = kDisplaySizes[index][0];
    next.height = kDisplaySizes[index][1];
    Change(next);
}

void DisplaySettingsUI::PreviousSize() {
    DisplaySettings next = chosen_;
    int index = SizeIndex(chosen_);
    if (index < 0) {
        // The mirror of NextSize: it walks down from the widest entry to the first one narrower
        // than the window, or stays at entry 0 when none is.
        index = static_cast<int>(std::size(kDisplaySizes)) - 1;
        while (index > 0 && kDisplaySizes[index][0] >= chosen_.width) --index;
    } else {
        index = std::max(index - 1, 0);
    }
    next.width = kDisplaySizes[index][0];
    next.height = kDisplaySizes[index][1];
    Change(next);
}

void DisplaySettingsUI::SetFullScreen(bool on) {
    DisplaySettings next = chosen_;
    next.fullScreen = on;
    Change(next);
}

void DisplaySettingsUI::SetVsync(bool on) {
    DisplaySettings next = chosen_;
    next.vsync = on;
    Change(next);
}

void DisplaySettingsUI::NextMsaa() {
    StepSetting(&DisplaySettings::msaaSamples, kDisplayMsaa, +1);
}

void DisplaySettingsUI::PreviousMsaa() {
    StepSetting(&DisplaySettings::msaaSamples, kDisplayMsaa, -1);
}

void DisplaySettingsUI::NextFrameCap() {
    StepSetting(&DisplaySettings::frameCap, kDisplayFrameCaps, +1);
}

void DisplaySettingsUI::PreviousFrameCap() {
    StepSetting(&DisplaySettings::frameCap, kDisplayFrameCaps, -1);
}

// The member pointer lets anti-aliasing and the frame cap share one path: only that member of the
// copy differs when Change compares it with chosen_.
void DisplaySettingsUI::StepSetting(int DisplaySettings::*setting, std::span<const int> offered, int step) {
    DisplaySettings next = chosen_;
    next.*setting = Step(offered, chosen_.*setting, step);
    Change(next);
}

// Every setter ends here. The order is keep, save, apply, then redraw, so the choice is already in
// the store when the window changes, and the labels show the note that came from applying it.
void DisplaySettingsUI::Change(DisplaySettings next) {
    // A step at the end of a list, or a switch set to the value it already has, stops here without
    // a save, a log line or a change to the note.
    if (next == chosen_) return;
    chosen_ = next;
    SettingsStore& store = Engine::Current().settings();
    chosen_.Write(store);
    store.Save();
    const DisplayApplied applied = Application::ApplyDisplay(chosen_);
    if (applied.now) {
        note_.clear();
    } else {
        note_ = applied.atNextStart + " applies at next start";
        // The note begins with the setting's name, so its first letter is raised: "anti-aliasing"
        // gives "Anti-aliasing applies at next start". The cast to unsigned char is needed because
        // toupper is undefined for negative char values.
        note_[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note_[0])));
    }
    Log::Info("Display: {}{}", chosen_.Describe(), note_.empty() ? "" : " (" + note_ + ")");
    Show();
}

void DisplaySettingsUI::Show() {
    if (SizeText) SizeText->text = fmt::format("{}x{}", chosen_.width, chosen_.height);
    // Show also runs at the end of Change. Setting the switches without notifying keeps this
    // redraw from coming back in through SetFullScreen or SetVsync as if the player had pressed
    // them.
    if (FullScreenSwitch) FullScreenSwitch->SetIsOnWithoutNotify(chosen_.fullScreen);
    if (VsyncSwitch) VsyncSwitch->SetIsOnWithoutNotify(chosen_.vsync);
    if (MsaaText) MsaaText->text = MsaaLabel(chosen_.msaaSamples);
    if (FrameCapText) FrameCapText->text = FrameCapLabel(chosen_.frameCap);
    if (NoteText) NoteText->text = note_;
}

}  // namespace luvora
