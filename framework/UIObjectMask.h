#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/GraphicRaycaster.h"

namespace arcade {

// Declares that its canvas blocks board taps: while enabled, the canvas's
// ray-caster is in GraphicRaycasters (once, in order of registration).
class UIObjectMask : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // The ray-casters of the canvases that currently block board taps; dead
    // entries are skipped by the readers.
    static inline std::vector<engine::Ref<engine::ui::GraphicRaycaster>> GraphicRaycasters;
    // The live ray-casters, in registration order.
    static std::vector<engine::ui::GraphicRaycaster*> Live();

private:
    engine::ui::GraphicRaycaster* Raycaster() const;
};

}  // namespace arcade
