// Tells the scene when the device turns reachable, so that a login that waited for a network runs.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/device/NetworkReachability.h"

namespace luvora {

/// Raises OnNetworkConnected on its first frame when reachable, then on every change into a
/// reachable kind (carrier to local network included), never twice in a row for the same kind.
class NetworkWatcher : public Component {
public:
    static inline thread_local Event<> OnNetworkConnected;

    NetworkReachability lastState = NetworkReachability::NotReachable;

    void Start() override;
    void Update() override;
};

}  // namespace luvora
