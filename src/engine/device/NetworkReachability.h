// How the device can reach the internet right now.
#pragma once

namespace luvora {

/// The three kinds of reachability the game distinguishes.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,  ///< mobile data
    ReachableViaLocalAreaNetwork = 2,    ///< Wi-Fi or cable
};

}  // namespace luvora
