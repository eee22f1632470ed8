#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RaycastResult.h"

namespace engine::ui {

// The state of the one pointer handed to handlers, in screen pixels.
struct PointerEventData {
    glm::vec2 position{0.f};
    glm::vec2 pressPosition{0.f};
    // Movement since the previous event.
    glm::vec2 delta{0.f};
    // Wheel notches of a scroll event (y > 0: up).
    glm::vec2 scrollDelta{0.f};
    // The top-most element under `position`, and under the press.
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The element that took the press (its down handler, or failing that its
    // click handler), the element first hit, and the element being dragged
    // (which may clear it in OnInitializePotentialDrag to decline the drag).
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    // Cleared when a drag of another element takes over the press.
    bool eligibleForClick = false;
    // A drag handler may clear this in OnInitializePotentialDrag to get drag
    // events from the first movement on.
    bool useDragThreshold = true;
    bool used = false;

    void Use() { used = true; }
};

}  // namespace engine::ui
