#include "engine/device/detail/PageSafeArea.h"

#include <emscripten.h>

namespace {

// CSS gives env() only to styles, so a hidden element padded by the insets
// is measured; 0 where the browser has no such insets.
// clang-format off
EM_JS(double, coin_safe_area_inset, (int edge), {
    if (typeof document === "undefined")
        return 0;
    var names = ["top", "right", "bottom", "left"];
    var probe = document.createElement("div");
    probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;padding-" +
                          names[edge] + ":env(safe-area-inset-" + names[edge] + ")";
    document.body.appendChild(probe);
    var px = parseFloat(getComputedStyle(probe)["padding-" + names[edge]]) || 0;
    probe.remove();
    return px;
});
// clang-format on

}  // namespace

namespace engine::detail {

PageInsets PageSafeArea() {
    return {
        static_cast<float>(coin_safe_area_inset(0)), static_cast<float>(coin_safe_area_inset(1)),
        static_cast<float>(coin_safe_area_inset(2)), static_cast<float>(coin_safe_area_inset(3))};
}

}  // namespace engine::detail
