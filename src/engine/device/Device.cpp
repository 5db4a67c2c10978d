// The installed device backend behind the static Device facade.
#include "engine/device/Device.h"

namespace luvora {

namespace {
// Per thread: the device of the engine running on it.
thread_local DeviceBackend* t_backend = nullptr;
thread_local int t_pulses = 0;
}  // namespace

std::string Device::uniqueIdentifier() { return t_backend ? t_backend->UniqueIdentifier() : "headless-device"; }

NetworkReachability Device::internetReachability() {
    return t_backend ? t_backend->Reachability() : NetworkReachability::NotReachable;
}

void Device::HapticPulse(HapticKind kind) {
    ++t_pulses;
    if (t_backend) t_backend->HapticPulse(kind);
}

int Device::hapticPulseCount() { return t_pulses; }

DeviceBackend* Device::SetBackend(DeviceBackend* backend) {
    DeviceBackend* previous = t_backend;
    t_backend = backend;
    return previous;
}

}  // namespace luvora
