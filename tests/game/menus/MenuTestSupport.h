// Helpers for the menu tests: a device whose network the test sets, the menus' build list.
#pragma once

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/device/Device.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace luvora::test {

/// Installs itself as the device for its lifetime; offline until told otherwise.
class NetworkDevice : public DeviceBackend {
public:
    NetworkDevice() : previous_(Device::SetBackend(this)) {}
    ~NetworkDevice() override { Device::SetBackend(previous_); }
    NetworkDevice(const NetworkDevice&) = delete;
    NetworkDevice& operator=(const NetworkDevice&) = delete;

    NetworkReachability reachability = NetworkReachability::NotReachable;

    std::string UniqueIdentifier() override { return "menu-test-device"; }
    NetworkReachability Reachability() override { return reachability; }
    void HapticPulse(HapticKind) override {}

private:
    DeviceBackend* previous_;
};

/// Menu (0, with the full loading screen), Levels (1), Level1 (2), Level2 (3); each carries a loader.
inline std::vector<std::string> MenuBuildList() {
    return {"tests/game/menus/scenes/Menu.json", "tests/game/menus/scenes/Levels.json",
            "tests/game/menus/scenes/Level1.json", "tests/game/menus/scenes/Level2.json"};
}

/// Lines of `log` that contain `part`.
inline long CountLines(const CaptureSink& log, std::string_view part) {
    return std::count_if(log.Entries().begin(), log.Entries().end(), [part](const LogEntry& entry) {
        return entry.text.find(part) != std::string::npos;
    });
}

inline constexpr std::string_view kInterstitialRequested = "AdsManager: interstitial requested";

}  // namespace luvora::test
