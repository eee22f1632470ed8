#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine::ui {

class Canvas;
class UIRect;

// Finds the graphics of its canvas under a screen point. Lives on the
// canvas's object and registers with the EventSystem while enabled.
class GraphicRaycaster final : public Component {
public:
    // Appends every raycast-target graphic of this canvas under
    // `data.position` that is active, enabled and not shut off by a
    // CanvasGroup, top-most first. Nothing when the canvas is inactive.
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    std::vector<RaycastResult> Raycast(glm::vec2 screenPoint) const;

    Canvas* canvas() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Walk(const UIRect* node, bool parentBlocks, glm::vec2 point, int& depth,
              std::vector<RaycastResult>& hits) const;

    mutable Canvas* canvas_ = nullptr;
};

}  // namespace engine::ui
