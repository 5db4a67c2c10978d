// Static access to the device for game code: identifier, reachability, haptics.
#pragma once

#include "engine/device/DeviceBackend.h"

#include <string>

namespace luvora {

/// Game code asks the device here. Without an installed backend (a bare engine in a test) the
/// device is "headless-device", unreachable, and haptic pulses are only counted. The backend
/// and the count are the calling thread's, like its engine.
class Device {
public:
    static std::string uniqueIdentifier();
    static NetworkReachability internetReachability();
    static bool isReachable() { return internetReachability() != NetworkReachability::NotReachable; }
    static void HapticPulse(HapticKind kind = HapticKind::RigidImpact);
    /// Pulses asked for on this thread since the start (tests read it).
    static int hapticPulseCount();

    /// Installs `backend` (nullptr: none); returns the previous one. Not owned.
    static DeviceBackend* SetBackend(DeviceBackend* backend);
};

}  // namespace luvora
