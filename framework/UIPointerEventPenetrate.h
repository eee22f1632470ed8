#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RaycastResult.h"

namespace arcade {

// Lets a click on this element fall through to the elements beneath it: the
// first of them (top-most first) that handles clicks itself receives it.
class UIPointerEventPenetrate : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;

    // Delivers `data` as an event of `kind` to the elements under its
    // position, skipping the one it arrived on and this one, and stops after
    // the first that has a handler of that kind itself.
    void Psss(engine::ui::PointerEventData& data, engine::ui::PointerEventKind kind);

private:
    // Set while a pass-through runs, so that two such elements above each
    // other cannot bounce a click between them.
    bool noLoopFlag = false;
    std::vector<engine::ui::RaycastResult> results;
};

}  // namespace arcade
