// Reachability from the machine's network interfaces.
#pragma once

#include "engine/device/NetworkReachability.h"

#include <string>
#include <vector>

namespace luvora::platform {

/// What matters about one interface for reachability.
struct NetworkInterfaceInfo {
    std::string name;         ///< "eth0", "wlan0", "wwan0", "lo"...
    bool up = false;          ///< administratively up and running
    bool loopback = false;
    bool hasAddress = false;  ///< an IPv4 or IPv6 address is assigned
};

/// Carrier data when an up mobile-data interface (wwan, rmnet, ppp, ccmni) has an address,
/// else local network when any other up, non-loopback interface has one, else not reachable.
/// A local network wins over carrier data, as phones prefer Wi-Fi.
NetworkReachability ClassifyInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces);

/// The machine's interfaces now (getifaddrs).
std::vector<NetworkInterfaceInfo> ListNetworkInterfaces();

}  // namespace luvora::platform
