/*
 * Ties a group to its UIRect and answers whether the groups from a rect upward allow hits and
 * interaction. Both queries climb the parent chain, passing over rects without an active, enabled
 * group, and stop at the first refusal.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {

void CanvasGroup::Awake() {
    rect_ = UIRect::Of(*gameObject());
    if (!rect_->group_)
        rect_->group_ = this;
}

void CanvasGroup::OnDestroy() {
    if (rect_ && rect_->group_ == this)
        rect_->group_ = nullptr;
}

void CanvasGroup::SetAlpha(float alpha) {
    if (!std::isfinite(alpha))
        return;
    alpha_ = std::clamp(alpha, 0.f, 1.f);
}

bool CanvasGroup::AllowsRaycasts(const UIRect* rect) {
    for (const UIRect* r = rect; r; r = r->parentRect()) {
        const CanvasGroup* g = r->group();
        if (!g || !g->IsActiveAndEnabled())
            continue;
        if (!g->blocksRaycasts_)
            return false;
        // Tested after the group's own flag, so a group that ignores its parents can still refuse.
        if (g->ignoreParentGroups_)
            break;
    }
    return true;
}

bool CanvasGroup::AllowsInteraction(const UIRect* rect) {
    for (const UIRect* r = rect; r; r = r->parentRect()) {
        const CanvasGroup* g = r->group();
        if (!g || !g->IsActiveAndEnabled())
            continue;
        if (!g->interactable_)
            return false;
        if (g->ignoreParentGroups_)
            break;
    }
    return true;
}

}  // namespace engine::ui
