#include "engine/device/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {

NetworkReachability Network::Reachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* ifa = list; ifa && !up; ifa = ifa->ifa_next)
        up = ifa->ifa_addr && (ifa->ifa_flags & IFF_UP) && (ifa->ifa_flags & IFF_RUNNING) &&
             !(ifa->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace engine
