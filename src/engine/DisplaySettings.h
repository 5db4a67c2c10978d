// The player's display choices (window size, full screen, vsync, anti-aliasing, frame cap),
// kept in the settings store and applied by the platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace luvora {

class SettingsStore;

/// What the window should be like. Kept as strings under the keys below in settings.json.
struct DisplaySettings {
    static constexpr const char* kSizeKey = "DisplayWindowSize";        ///< "1280x720"
    static constexpr const char* kFullScreenKey = "DisplayFullScreen";  ///< "1" or "0"
    static constexpr const char* kVsyncKey = "DisplayVsync";            ///< "1" or "0"
    static constexpr const char* kMsaaKey = "DisplayMsaa";              ///< -1 (auto), 0, 2, 4 or 8 samples
    static constexpr const char* kFrameCapKey = "DisplayFrameCap";      ///< frames a second; 0 = none

    int width = 1280;  ///< window points (the size when not in full screen)
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    int msaaSamples = -1;  ///< samples per pixel; 0 = off; -1 = by the renderer (none on a software one)
    int frameCap = 0;      ///< frames a second at most; 0 = no cap (vsync or the display paces)

    bool operator==(const DisplaySettings&) const = default;

    /// The choices stored in `store`; a value that is missing keeps its default, and one that
    /// is not valid keeps its default and is named in a warning.
    static DisplaySettings Read(const SettingsStore& store);
    /// Whether the store holds any display choice (a player who never chose keeps the defaults
    /// and the command line's).
    static bool Stored(const SettingsStore& store);
    /// Writes every choice into `store` (the caller saves the store).
    void Write(SettingsStore& store) const;
    /// "1280x720 window, vsync on, 4x anti-aliasing, no frame cap" (for the log).
    std::string Describe() const;
};

/// What the platform could change while running; the rest applies at the next start.
struct DisplayApplied {
    bool now = true;          ///< everything took effect at once
    std::string atNextStart;  ///< otherwise what waits for the next start ("anti-aliasing")
};

/// Window sizes offered in the menu, smallest first.
inline constexpr int kDisplaySizes[][2] = {{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
/// Anti-aliasing choices, in samples.
inline constexpr int kDisplayMsaa[] = {-1, 0, 2, 4, 8};
/// Frame caps offered, 0 = none.
inline constexpr int kDisplayFrameCaps[] = {0, 30, 60, 120, 144};

}  // namespace luvora
