// Reading and writing the display choices.
#include "engine/DisplaySettings.h"

#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace luvora {

namespace {

// The whole text must be one int: "-1" passes, while "", "+5", "60fps" and numbers too large for
// int give nullopt, since from_chars must succeed and stop exactly at the end.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <std::size_t N>
bool Offered(const int (&choices)[N], int value) {
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices);
}

void RefuseStored(const char* key, const std::string& value) {
    // At most 40 characters of the stored text are logged, so a damaged value cannot fill the log.
    Log::Warning("Settings: {} \"{}\" is not a valid choice; the default stays", key, value.substr(0, 40));
}

}  // namespace

bool DisplaySettings::Stored(const SettingsStore& store) {
    // One key is enough, even if its value is invalid, so this can be true while Read still
    // returns nothing but defaults.
    for (const char* key : {kSizeKey, kFullScreenKey, kVsyncKey, kMsaaKey, kFrameCapKey})
        if (store.HasKey(key)) return true;
    return false;
}

DisplaySettings DisplaySettings::Read(const SettingsStore& store) {
    DisplaySettings settings;
    if (store.HasKey(kSizeKey)) {
        const std::string text = store.GetString(kSizeKey);
        // The split is at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" leaves
        // "720x2", which WholeNumber rejects.
        const auto x = text.find('x');
        const auto w =
            x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(text).substr(0, x));
        const auto h =
            x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(text).substr(x + 1));
        // Width and height are taken together or not at all: "300x720" keeps the default 1280x720.
        // The limits are inclusive, and a size need not be one of kDisplaySizes.
        if (w && h && *w >= 320 && *h >= 240 && *w <= 8192 && *h <= 8192) {
            settings.width = *w;
            settings.height = *h;
        } else {
            RefuseStored(kSizeKey, text);
        }
    }
    // A missing key leaves the default without a warning; text other than "1" or "0", such as
    // "true", is refused with one.
    auto flag = [&store](const char* key, bool& out) {
        if (!store.HasKey(key)) return;
        const std::string text = store.GetString(key);
        if (text == "1" || text == "0")
            out = text == "1";
        else
            RefuseStored(key, text);
    };
    flag(kFullScreenKey, settings.fullScreen);
    flag(kVsyncKey, settings.vsync);
    auto choice = [&store](const char* key, const auto& offered, int& out) {
        if (!store.HasKey(key)) return;
        const std::string text = store.GetString(key);
        const auto value = WholeNumber(text);
        // Being a number is not enough: for kMsaaKey "4" and "-1" are in the list, but "3" is
        // refused and the default stays.
        if (value && Offered(offered, *value))
            out = *value;
        else
            RefuseStored(key, text);
    };
    choice(kMsaaKey, kDisplayMsaa, settings.msaaSamples);
    choice(kFrameCapKey, kDisplayFrameCaps, settings.frameCap);
    return settings;
}

// All five keys are written, defaults included, so Stored is true for this store afterwards.
// Values are not checked here; the limits are applied by Read.
void DisplaySettings::Write(SettingsStore& store) const {
    store.SetString(kSizeKey, fmt::format("{}x{}", width, height));
    store.SetString(kFullScreenKey, fullScreen ? "1" : "0");
    store.SetString(kVsyncKey, vsync ? "1" : "0");
    store.SetString(kMsaaKey, std::to_string(msaaSamples));
    store.SetString(kFrameCapKey, std::to_string(frameCap));
}

std::string DisplaySettings::Describe() const {
    // Default settings give "1280x720 window, vsync on, anti-aliasing by the renderer, no frame
    // cap"; a negative sample count selects the renderer wording.
    return fmt::format("{}x{} {}, vsync {}, {}, {}", width, height, fullScreen ? "full screen" : "window",
                       vsync ? "on" : "off",
                       msaaSamples > 0    ? fmt::format("{}x anti-aliasing", msaaSamples)
                       : msaaSamples == 0 ? std::string("no anti-aliasing")
                                          : std::string("anti-aliasing by the renderer"),
                       frameCap > 0 ? fmt::format("at most {} frames a second", frameCap) : "no frame cap");
}

}  // namespace luvora
