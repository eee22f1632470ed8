#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Result.h"
#include "engine/ui/Rect.h"

namespace engine::ui {
class UIRect;
}

// Finds interface elements as a player sees them: by object name or path,
// visible and usable, and where a press at them lands. A path names the
// element last and any of its ancestors before it, in order, separated by
// '/' ("Vo_ShopPanel/BtnClose"); the ancestors need not be next to each
// other, and a name may leave off the "(Clone)" a template's copy carries.
// The reference frame is the 1080 x 1920 portrait screen, origin at
// the top-left, y down.
class UiLocator {
public:
    static constexpr float kReferenceWidth = 1080.f;
    static constexpr float kReferenceHeight = 1920.f;

    // Every visible element of the active canvases, canvases in draw order,
    // each tree depth first in sibling order.
    static std::vector<engine::ui::UIRect*> VisibleElements();
    // Active, not scaled or faded to nothing, and at least partly on screen
    // and inside the masks (scroll views) above it.
    static bool Visible(const engine::ui::UIRect* rect);
    // Has an enabled control (or a press or click handler) that takes presses
    // now: switched on and not shut off by a fading group.
    static bool Interactable(const engine::ui::UIRect* rect);
    // The object names from the canvas root down to the element.
    static std::string PathOf(const engine::ui::UIRect* rect);

    // The one visible, interactable element `query` names, searched below
    // `within` (null: every canvas). An Error says why there is none: no
    // such element, not visible, not interactable, or more than one.
    static engine::Result<engine::ui::UIRect*> FindPressable(
        const std::string& query, const engine::ui::UIRect* within = nullptr);
    // The part of the element's screen rect that its masks leave visible.
    static engine::ui::Rect VisibleRect(const engine::ui::UIRect* rect);
    // The screen point at the centre of the element's visible part, when a
    // press there reaches it; an Error names what covers it otherwise.
    static engine::Result<glm::vec2> PressPoint(const engine::ui::UIRect* rect);

    static glm::vec2 ReferenceToScreen(glm::vec2 reference);
    static engine::ui::Rect ScreenToReference(const engine::ui::Rect& screen);
};
