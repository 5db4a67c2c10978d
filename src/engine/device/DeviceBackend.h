// What the platform tells the game about the device it runs on.
#pragma once

#include "engine/device/NetworkReachability.h"

#include <string>

namespace luvora {

/// The kinds of haptic pulse the game asks for.
enum class HapticKind { RigidImpact };

/// Implemented by the platform (desktop, phone) and by test doubles.
class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    /// Stable across runs and reinstalls on this device; never the raw hardware id.
    virtual std::string UniqueIdentifier() = 0;
    virtual NetworkReachability Reachability() = 0;
    /// One short vibration; does nothing where nothing can vibrate.
    virtual void HapticPulse(HapticKind kind) = 0;
};

}  // namespace luvora
