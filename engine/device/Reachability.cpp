/*
 * Estimates connectivity from local state alone: the interface list of getifaddrs, then the
 * kernel's IPv4 and IPv6 route tables. Current wants both a running interface other than loopback
 * and a default route before it reports a network. The two table parsers take plain text, so they
 * work on any table passed in, and they skip rows they cannot read. An override bypasses all of
 * this.
 */
#include "engine/device/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace engine {
namespace {

constexpr unsigned kRouteUp = 0x0001;  // RTF_UP

std::string ReadFile(const char* path) {
    std::ifstream in(path);
    // A table that cannot be opened becomes empty text, in which the parsers find no route.
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Interface names that are typically a mobile data link.
bool IsCarrierName(const std::string& name) {
    // Searching backwards from position 0 tests the prefix alone: "wwan0" matches, "mywwan" does
    // not.
    return name.rfind("wwan", 0) == 0 || name.rfind("rmnet", 0) == 0 ||
           name.rfind("ccmni", 0) == 0 || name.rfind("pdp", 0) == 0;
}

}  // namespace

void Reachability::SetOverride(std::optional<NetworkReachability> value) {
    override_ = value;
}

bool Reachability::HasDefaultRoute(std::string_view procNetRoute) {
    std::istringstream lines{std::string(procNetRoute)};
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (!(fields >> iface >> destination >> gateway >> flags))
            continue;
        unsigned long f = 0;
        try {
            // The column is hexadecimal: "0003" parses to 3, whose lowest bit is the up flag. Text
            // that is no number throws, and the row is skipped.
            f = std::stoul(flags, nullptr, 16);
        } catch (...) {
            continue;
        }
        if (destination == "00000000" && (f & kRouteUp))
            return true;
    }
    return false;
}

bool Reachability::HasDefaultRoute6(std::string_view procNetIpv6Route) {
    std::istringstream lines{std::string(procNetIpv6Route)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string dest, destLen, src, srcLen, next, metric, ref, use, flags, iface;
        if (!(fields >> dest >> destLen >> src >> srcLen >> next >> metric >> ref >> use >> flags >>
              iface))
            continue;
        unsigned long f = 0;
        try {
            f = std::stoul(flags, nullptr, 16);
        } catch (...) {
            continue;
        }
        // The IPv6 default route is 32 zeros with prefix length "00". The kernel may list such a
        // row on lo for unreachable destinations, so loopback does not count.
        if (dest == std::string(32, '0') && destLen == "00" && (f & kRouteUp) && iface != "lo")
            return true;
    }
    return false;
}

NetworkReachability Reachability::Current() {
    if (override_)
        return *override_;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return NetworkReachability::NotReachable;
    bool any = false;
    bool carrierOnly = true;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs leaves the address null for an interface that has none.
        if (!a->ifa_addr || !a->ifa_name)
            continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING))
            continue;
        any = true;
        // One ordinary interface settles it: with wwan0 and eth0 both running, the answer is the
        // local network.
        if (!IsCarrierName(a->ifa_name))
            carrierOnly = false;
    }
    freeifaddrs(list);
    if (!any)
        return NetworkReachability::NotReachable;
    if (!HasDefaultRoute(ReadFile("/proc/net/route")) &&
        !HasDefaultRoute6(ReadFile("/proc/net/ipv6_route")))
        return NetworkReachability::NotReachable;
    return carrierOnly ? NetworkReachability::ReachableViaCarrierDataNetwork
                       : NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace engine
