/*
 * Caches the draw commands of one canvas element and rebuilds them only when its own properties,
 * its rect's layout serial or the group alpha changed. Setters just mark the graphic dirty;
 * EnsureCommands later checks all three and calls the subclass's BuildCommands, which can use
 * MakeQuad to place local rects on screen.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {
namespace {

// One counter for every graphic, so a stamp never repeats across graphics.
uint64_t stamps = 0;

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1.f);
    return {r.x, r.y};
}

}  // namespace

Graphic::~Graphic() = default;

void Graphic::Awake() {
    UIRect* r = rectTransform();
    // The first graphic to awake claims the rect's single slot; OnDestroy frees it only if this
    // graphic holds it.
    if (!r->graphic_)
        r->graphic_ = this;
}

void Graphic::OnDestroy() {
    if (rect_ && rect_->graphic_ == this)
        rect_->graphic_ = nullptr;
}

UIRect* Graphic::rectTransform() const {
    if (!rect_)
        rect_ = UIRect::Of(*gameObject());
    return rect_;
}

Canvas* Graphic::canvas() const {
    return rectTransform()->canvas();
}

void Graphic::SetColor(glm::vec4 color) {
    if (color == color_)
        return;
    color_ = color;
    dirty_ = true;
}

void Graphic::SetAlpha(float alpha) {
    SetColor({color_.r, color_.g, color_.b, alpha});
}

bool Graphic::IsRaycastLocationValid(glm::vec2) const {
    return true;
}

bool Graphic::EnsureCommands(float alpha) {
    const UIRect* r = rectTransform();
    if (!dirty_ && alpha == builtAlpha_ && r->serial_ == builtLayout_)
        return false;
    commands_.clear();
    glyphs_.clear();
    if (alpha > 0.f)
        BuildCommands(alpha, commands_, glyphs_);
    dirty_ = false;
    builtAlpha_ = alpha;
    builtLayout_ = r->serial_;
    // Also renewed when alpha is 0 and the lists are left empty, so a changed stamp tells of every
    // rebuild.
    stamp_ = ++stamps;
    return true;
}

UIDrawCommand Graphic::MakeQuad(const Rect& local, float alpha) const {
    const UIRect* r = rectTransform();
    const glm::mat3& m = r->toScreen_;
    UIDrawCommand c;
    c.corners[0] = Apply(m, {local.xMin(), local.yMax()});
    c.corners[1] = Apply(m, {local.xMax(), local.yMax()});
    c.corners[2] = Apply(m, {local.xMax(), local.yMin()});
    c.corners[3] = Apply(m, {local.xMin(), local.yMin()});
    // A rotated quad still needs an upright bounding box, so take the extremes of its corners.
    glm::vec2 lo = c.corners[0], hi = c.corners[0];
    for (const glm::vec2& p : c.corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    c.bounds = Rect::FromMinMax(lo, hi);
    c.color = {color_.r, color_.g, color_.b, color_.a * alpha};
    // Edge lengths, unlike bounds, do not grow when the element is rotated.
    c.shapePixels = {glm::length(c.corners[1] - c.corners[0]),
                     glm::length(c.corners[3] - c.corners[0])};
    if (const Canvas* cv = r->canvas_)
        c.pixelsPerUnit = cv->scaleFactor();
    c.source = gameObject();
    return c;
}

}  // namespace engine::ui
