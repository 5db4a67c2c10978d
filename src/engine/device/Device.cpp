// The installed device backend behind the static Device facade.
#include "engine/device/Device.h"

namespace luvora {

namespace {
DeviceBackend* g_backend = nullptr;
int g_pulses = 0;
}  // namespace

std::string Device::uniqueIdentifier() { return g_backend ? g_backend->UniqueIdentifier() : "headless-device"; }

NetworkReachability Device::internetReachability() {
    return g_backend ? g_backend->Reachability() : NetworkReachability::NotReachable;
}

void Device::HapticPulse(HapticKind kind) {
    ++g_pulses;
    if (g_backend) g_backend->HapticPulse(kind);
}

int Device::hapticPulseCount() { return g_pulses; }

DeviceBackend* Device::SetBackend(DeviceBackend* backend) {
    DeviceBackend* previous = g_backend;
    g_backend = backend;
    return previous;
}

}  // namespace luvora
