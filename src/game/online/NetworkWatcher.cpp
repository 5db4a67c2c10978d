/*
 * Raises one event per thread when the device becomes reachable: Start takes the first reading
 * into lastState, and Update compares later readings with it so that an unchanged connection stays
 * silent.
 */
#include "game/online/NetworkWatcher.h"

#include "engine/TypeRegistry.h"
#include "engine/device/Device.h"

namespace luvora {

LUVORA_COMPONENT(NetworkWatcher) {}

void NetworkWatcher::Start() {
    lastState = Device::internetReachability();
    if (lastState != NetworkReachability::NotReachable) OnNetworkConnected.Raise();
}

void NetworkWatcher::Update() {
    const NetworkReachability now = Device::internetReachability();
    if (now != NetworkReachability::NotReachable && now != lastState) OnNetworkConnected.Raise();
    lastState = now;
}

}  // namespace luvora
