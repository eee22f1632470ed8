#include "engine/device/Reachability.h"

#include <sstream>
#include <string>

namespace engine {
namespace {

constexpr unsigned kRouteUp = 0x0001;  // RTF_UP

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

}  // namespace engine
