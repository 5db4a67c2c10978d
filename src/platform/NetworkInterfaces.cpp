// Listing and classifying network interfaces.
#include "platform/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

namespace luvora::platform {

namespace {
// Lists the machine's network interfaces and reduces them to one reachability value. The system
// can report several entries for one interface, so the listing merges them by name. Classification
// reads nothing but the list it is given, so it gives the same answer for a hand-made list.
bool IsCarrier(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ppp", "ccmni"}) {
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}
}  // namespace

NetworkReachability ClassifyInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces) {
    bool carrier = false;
    for (const auto& i : interfaces) {
        if (!i.up || i.loopback || !i.hasAddress) continue;
        // One usable interface that is not mobile data settles the answer wherever it stands in
        // the list: wwan0 before eth0 still gives local network.
        if (!IsCarrier(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> ListNetworkInterfaces() {
    std::vector<NetworkInterfaceInfo> result;
    ifaddrs* list = nullptr;
    // A failed query returns an empty list, which classifies as not reachable.
    if (getifaddrs(&list) != 0) return result;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        // An interface with both IPv4 and IPv6 shows up more than once, so later entries add to
        // its first record.
        auto it = std::find_if(result.begin(), result.end(), [a](const auto& i) { return i.name == a->ifa_name; });
        if (it == result.end()) {
            result.push_back({a->ifa_name});
            it = result.end() - 1;
        }
        it->up = it->up || ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING));
        it->loopback = it->loopback || (a->ifa_flags & IFF_LOOPBACK);
        if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6)) {
            it->hasAddress = true;
        }
    }
    freeifaddrs(list);
    return result;
}

}  // namespace luvora::platform
