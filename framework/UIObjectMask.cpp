#include "framework/UIObjectMask.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace arcade {

// A ray-caster on the mask's own object wins over that of the canvas found through its parents;
// null means the mask registers nothing.
engine::ui::GraphicRaycaster* UIObjectMask::Raycaster() const {
    if (auto* own = gameObject()->GetComponent<engine::ui::GraphicRaycaster>())
        return own;
    if (auto* canvas = gameObject()->GetComponentInParent<engine::ui::Canvas>())
        return canvas->gameObject()->GetComponent<engine::ui::GraphicRaycaster>();
    return nullptr;
}

void UIObjectMask::OnEnable() {
    engine::ui::GraphicRaycaster* caster = Raycaster();
    if (!caster)
        return;
    std::erase_if(GraphicRaycasters, [](const auto& r) { return !r; });
    if (std::find(GraphicRaycasters.begin(), GraphicRaycasters.end(), caster) ==
        GraphicRaycasters.end())
        GraphicRaycasters.emplace_back(caster);
}

void UIObjectMask::OnDisable() {
    engine::ui::GraphicRaycaster* caster = Raycaster();
    std::erase_if(GraphicRaycasters, [caster](const auto& r) { return !r || r.Get() == caster; });
}

// The result holds raw pointers, so use it at once and do not keep it across frames.
std::vector<engine::ui::GraphicRaycaster*> UIObjectMask::Live() {
    std::vector<engine::ui::GraphicRaycaster*> out;
    for (const auto& r : GraphicRaycasters)
        if (engine::ui::GraphicRaycaster* c = r.Get())
            out.push_back(c);
    return out;
}

}  // namespace arcade
