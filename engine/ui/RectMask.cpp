/*
 * Registers a mask on its UIRect and finds the visible screen area by walking up the parents and
 * intersecting the rects of the active masks.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {

void RectMask::Awake() {
    rect_ = UIRect::Of(*gameObject());
    if (!rect_->mask_)
        rect_->mask_ = this;
}

void RectMask::OnDestroy() {
    if (rect_ && rect_->mask_ == this)
        rect_->mask_ = nullptr;
}

Rect RectMask::Intersect(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.min(), b.min());
    // Raising hi to at least lo keeps the size from going negative: spans 0..10 and 20..30 give lo
    // 20, hi 20 and width 0.
    const glm::vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
    return Rect::FromMinMax(lo, hi);
}

std::optional<Rect> RectMask::ScreenClip(const UIRect* rect) {
    std::optional<Rect> clip;
    for (const UIRect* r = rect; r; r = r->parentRect()) {
        const RectMask* m = r->mask();
        if (!m || !m->IsActiveAndEnabled())
            continue;
        const Rect own = r->ScreenRect();
        clip = clip ? Intersect(*clip, own) : own;
    }
    return clip;
}

}  // namespace engine::ui
