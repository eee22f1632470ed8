#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine::ui {

class Graphic;
class GraphicRaycaster;

// One UI element under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    GraphicRaycaster* module = nullptr;
    glm::vec2 screenPosition{0.f};
    // The canvas's sort order and its place among active canvases (higher
    // draws above), and the graphic's draw index within its canvas.
    int sortingOrder = 0;
    int canvasRank = 0;
    int depth = 0;

    bool isValid() const { return static_cast<bool>(gameObject); }
};

}  // namespace engine::ui
