#pragma once
// Whether the device can reach a network, and how.
namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Network {
public:
    // On the desktop: a local-area network when an interface other than loopback is up.
    static NetworkReachability Reachability();
};

}  // namespace engine
