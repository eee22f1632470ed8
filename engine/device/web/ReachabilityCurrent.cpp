// The browser's own estimate: navigator.onLine, and the Network Information
// API's connection type where the browser has it (Chromium on phones).
#include <emscripten.h>

#include "engine/device/Reachability.h"

namespace {

// 0 offline, 1 on a mobile data network, 2 on another network.
// clang-format off
EM_JS(int, coin_browser_network, (), {
    if (typeof navigator === "undefined" || navigator.onLine === false)
        return 0;
    var c = navigator.connection;
    return c && c.type === "cellular" ? 1 : 2;
});
// clang-format on

}  // namespace

namespace engine {

NetworkReachability Reachability::Current() {
    if (override_)
        return *override_;
    switch (coin_browser_network()) {
        case 0:
            return NetworkReachability::NotReachable;
        case 1:
            return NetworkReachability::ReachableViaCarrierDataNetwork;
        default:
            return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
}

}  // namespace engine
