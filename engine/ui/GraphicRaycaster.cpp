/*
 * Hit-tests one canvas's tree of rects against a screen point. While enabled it is registered with
 * the main EventSystem, whose RaycastAll calls Raycast; that brings the layout up to date, lets
 * Walk collect hits in draw order and appends them reversed, top-most first. Walk passes the
 * blocked and clipped states down the tree, while depth and hits are shared by the whole walk.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {

void GraphicRaycaster::Awake() {
    canvas_ = gameObject()->GetComponent<Canvas>();
}

void GraphicRaycaster::OnEnable() {
    EventSystem::Main().Register(this);
}

void GraphicRaycaster::OnDisable() {
    EventSystem::Main().Unregister(this);
}

Canvas* GraphicRaycaster::canvas() const {
    if (!canvas_)
        canvas_ = gameObject()->GetComponent<Canvas>();
    return canvas_;
}

void GraphicRaycaster::Walk(const UIRect* node, bool blocked, bool clipped, glm::vec2 point,
                            int& depth, std::vector<RaycastResult>& hits) const {
    if (const RectMask* m = node->mask_; m && m->IsActiveAndEnabled())
        clipped = clipped || !node->ScreenRect().Contains(point);
    if (const CanvasGroup* g = node->group_; g && g->IsActiveAndEnabled()) {
        // The reset comes first so that a group which ignores its parents but does not block ray
        // casts itself still ends up blocked.
        if (g->ignoreParentGroups())
            blocked = false;
        if (!g->blocksRaycasts())
            blocked = true;
    }
    if (Graphic* gr = node->graphic_; gr && gr->IsActiveAndEnabled()) {
        // Counted for each enabled graphic reached, hit or not, so depth is its place in draw
        // order: children exceed their parent and later siblings exceed earlier ones.
        const int d = depth++;
        if (!blocked && !clipped && gr->raycastTarget()) {
            const std::optional<glm::vec2> local = node->ScreenToLocal(point);
            if (local && node->rect_.Contains(*local) && gr->IsRaycastLocationValid(*local)) {
                RaycastResult r;
                r.gameObject = gr->gameObject();
                r.graphic = gr;
                r.module = const_cast<GraphicRaycaster*>(this);
                r.screenPosition = point;
                r.depth = d;
                hits.push_back(r);
            }
        }
    }
    for (const UIRect* child : node->ChildRects()) {
        if (!child->gameObject()->activeInHierarchy() || child->canvasOwner_)
            continue;
        // The child is refreshed from its parent before Walk reads its rect and transform, so
        // parents must come first.
        child->RefreshFrom(node);
        Walk(child, blocked, clipped, point, depth, hits);
    }
}

void GraphicRaycaster::Raycast(const PointerEventData& data,
                               std::vector<RaycastResult>& results) const {
    Canvas* c = canvas();
    if (!c || !c->IsActiveAndEnabled() || !IsActiveAndEnabled())
        return;
    const std::vector<Canvas*>& order = Canvas::ActiveCanvases();
    // Position among the active canvases; EventSystem puts hits with a higher rank first.
    const int rank = static_cast<int>(std::find(order.begin(), order.end(), c) - order.begin());
    UIRect* root = c->rect();
    root->EnsureLayout();
    std::vector<RaycastResult> hits;
    int depth = 0;
    Walk(root, false, false, data.position, depth, hits);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        it->sortingOrder = c->sortOrder();
        it->canvasRank = rank;
        results.push_back(*it);
    }
}

std::vector<RaycastResult> GraphicRaycaster::Raycast(glm::vec2 screenPoint) const {
    PointerEventData data;
    data.position = screenPoint;
    std::vector<RaycastResult> out;
    Raycast(data, out);
    return out;
}

}  // namespace engine::ui
