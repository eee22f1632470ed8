#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas;
class UIRect;

// Finds the graphics of its canvas under a screen point. Lives on the
// canvas's object and registers with the EventSystem while enabled.
class GraphicRaycaster final : public Component {
public:
    // Appends every raycast-target graphic of this canvas under
    // `data.position` that is active, enabled, not shut off by a CanvasGroup
    // and not clipped away by a RectMask above it, top-most first. Nothing when the canvas is
    // inactive.
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    std::vector<RaycastResult> Raycast(glm::vec2 screenPoint) const;

    Canvas* canvas() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // `clipped`: the point lies outside a RectMask above `node`.
    void Walk(const UIRect* node, bool parentBlocks, bool clipped, glm::vec2 point, int& depth,
              std::vector<RaycastResult>& hits) const;

    mutable Canvas* canvas_ = nullptr;
};

}  // namespace engine::ui
