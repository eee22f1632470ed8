#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// The platform's quick estimate of internet reachability: a network
// interface other than loopback is up with an address and a default route
// exists. No connection is attempted, so a captive portal or a dead
// upstream still counts as reachable. Main thread only.
class Reachability {
public:
    // The override when one is set, else the estimate from the interfaces.
    static NetworkReachability Current();
    static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }

    // Forces the answer (tests, and a switch for offline play); empty
    // restores the estimate.
    static void SetOverride(std::optional<NetworkReachability> value);

    // Whether an IPv4 routing table in the form of /proc/net/route holds a
    // default route (destination 0 on an interface that is up). A table that
    // cannot be read holds none.
    static bool HasDefaultRoute(std::string_view procNetRoute);
    // The same for an IPv6 table in the form of /proc/net/ipv6_route.
    static bool HasDefaultRoute6(std::string_view procNetIpv6Route);

private:
    static inline std::optional<NetworkReachability> override_;
};

}  // namespace engine
