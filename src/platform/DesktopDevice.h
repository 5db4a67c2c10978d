// The desktop's device: a salted machine identifier, interface-based reachability, gamepad rumble.
#pragma once

#include "engine/device/DeviceBackend.h"

#include <chrono>
#include <functional>
#include <string>

namespace luvora::platform {

/// Desktop answers to the game's device questions.
class DesktopDevice : public DeviceBackend {
public:
    /// `dataFolder` keeps a generated id on machines without a machine id.
    explicit DesktopDevice(std::string dataFolder);

    /// SHA-256 of an app salt and /etc/machine-id, 32 hex digits; never the raw id.
    std::string UniqueIdentifier() override;
    /// Looked up at most once a second: the game asks every frame.
    NetworkReachability Reachability() override;
    void HapticPulse(HapticKind kind) override;

    /// What a pulse does (rumbles the gamepads); nothing until the platform sets it.
    std::function<void(HapticKind)> rumble;
    /// The identifier for a given machine id; the salt keeps it ours alone.
    static std::string IdentifierFor(const std::string& machineId);

private:
    std::string dataFolder_;
    std::string identifier_;
    NetworkReachability reachability_ = NetworkReachability::NotReachable;
    std::chrono::steady_clock::time_point checked_{};
    bool checkedOnce_ = false;
};

}  // namespace luvora::platform
