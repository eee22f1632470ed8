// The estimate from the system's network interfaces and routing tables.
#include "engine/device/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Interface names that are typically a mobile data link.
bool IsCarrierName(const std::string& name) {
    return name.rfind("wwan", 0) == 0 || name.rfind("rmnet", 0) == 0 ||
           name.rfind("ccmni", 0) == 0 || name.rfind("pdp", 0) == 0;
}

}  // namespace

NetworkReachability Reachability::Current() {
    if (override_)
        return *override_;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return NetworkReachability::NotReachable;
    bool any = false;
    bool carrierOnly = true;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !a->ifa_name)
            continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING))
            continue;
        any = true;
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
