#include "engine/ui/UIRect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat2x2.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
namespace {

uint64_t layoutPasses = 0;
// Bumped whenever a UIRect appears or goes, so cached child lists notice.
uint64_t structure = 1;

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1.f);
    return {r.x, r.y};
}

// Takes off the translation, then undoes the turn and scale. An element with a zero scale on one
// axis, or turned edge on, has a determinant near 0 and no inverse, so the result is empty.
std::optional<glm::vec2> ApplyInverse(const glm::mat3& m, glm::vec2 p) {
    const glm::mat2 a(m[0][0], m[0][1], m[1][0], m[1][1]);
    const float det = glm::determinant(a);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f)
        return std::nullopt;
    return glm::inverse(a) * (p - glm::vec2(m[2][0], m[2][1]));
}

Rect Bounds(const glm::mat3& m, const Rect& r) {
    // All four corners are mapped because after a turn any of them can be the outermost: a 2 by 2
    // square turned 45 degrees has bounds about 2.83 wide.
    const glm::vec2 c[4] = {Apply(m, r.min()), Apply(m, {r.xMax(), r.yMin()}), Apply(m, r.max()),
                            Apply(m, {r.xMin(), r.yMax()})};
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::FromMinMax(lo, hi);
}

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

UIRect* UIRect::Create(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    return Of(*go);
}

UIRect* UIRect::Create(std::string name, UIRect* parent) {
    return Create(std::move(name), parent ? parent->transform() : nullptr);
}

UIRect* UIRect::Of(GameObject& object) {
    if (UIRect* r = object.GetComponent<UIRect>())
        return r;
    return object.AddComponent<UIRect>();
}

uint64_t UIRect::LayoutPasses() {
    return layoutPasses;
}

void UIRect::Awake() {
    ++structure;
    // Links components already on the object when this rect wakes, and keeps links that were set
    // before.
    if (!canvasOwner_)
        canvasOwner_ = gameObject()->GetComponent<Canvas>();
    if (!graphic_)
        graphic_ = gameObject()->GetComponent<Graphic>();
    if (!group_)
        group_ = gameObject()->GetComponent<CanvasGroup>();
}

void UIRect::OnEnable() {
    MarkDirty();
}

void UIRect::OnDisable() {
    MarkDirty();
}

void UIRect::OnDestroy() {
    ++structure;
}

void UIRect::MarkDirty() {
    dirty_ = true;
}

glm::vec2 UIRect::anchoredPosition() const {
    const glm::vec3 p = transform()->localPosition();
    return {p.x, p.y};
}

void UIRect::SetAnchorMin(glm::vec2 v) {
    // A NaN let in here would spread through the matrices to the whole subtree, so non-finite
    // values are ignored.
    if (!Finite(v) || v == anchorMin_)
        return;
    anchorMin_ = v;
    MarkDirty();
}

void UIRect::SetAnchorMax(glm::vec2 v) {
    if (!Finite(v) || v == anchorMax_)
        return;
    anchorMax_ = v;
    MarkDirty();
}

void UIRect::SetAnchors(glm::vec2 min, glm::vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void UIRect::SetPivot(glm::vec2 v) {
    if (!Finite(v) || v == pivot_)
        return;
    pivot_ = v;
    MarkDirty();
}

void UIRect::SetSizeDelta(glm::vec2 v) {
    if (!Finite(v) || v == sizeDelta_)
        return;
    sizeDelta_ = v;
    MarkDirty();
}

void UIRect::SetAnchoredPosition(glm::vec2 v) {
    if (!Finite(v))
        return;
    const glm::vec3 p = transform()->localPosition();
    if (p.x == v.x && p.y == v.y)
        return;
    // No MarkDirty is needed, as RefreshFrom compares the Transform's version. The z of the local
    // position is kept.
    transform()->SetLocalPosition({v.x, v.y, p.z});
}

void UIRect::SetSize(glm::vec2 size) {
    glm::vec2 parentSize{0.f};
    if (const UIRect* p = parentRect())
        parentSize = ignoresPadding_ ? p->size() : p->contentRect().size();
    SetSizeDelta(size - parentSize * (anchorMax_ - anchorMin_));
}

void UIRect::Stretch() {
    SetAnchors({0.f, 0.f}, {1.f, 1.f});
    SetSizeDelta({0.f, 0.f});
    SetAnchoredPosition({0.f, 0.f});
}

void UIRect::SetSafeAreaPadding(bool on) {
    if (on == safeAreaPadding_)
        return;
    safeAreaPadding_ = on;
    MarkDirty();
}

void UIRect::SetIgnoresParentPadding(bool on) {
    if (on == ignoresPadding_)
        return;
    ignoresPadding_ = on;
    MarkDirty();
}

Rect UIRect::contentRect() const {
    EnsureLayout();
    return content_;
}

void UIRect::SetPressScale(float scale) {
    if (!std::isfinite(scale) || scale == pressScale_)
        return;
    pressScale_ = scale;
    MarkDirty();
}

UIRect* UIRect::ResolveParent() const {
    if (canvasOwner_)
        return nullptr;
    Transform* pt = transform()->parent();
    // The cached answer holds while the Transform parent and structure are unchanged. A cached
    // "none" returns at once, while a found parent whose Ref has gone empty is looked up again.
    if (parentResolved_ && pt == parentTransform_ && parentStructure_ == structure) {
        if (!parentFound_)
            return nullptr;
        if (UIRect* cached = parentRect_.Get())
            return cached;
    }
    parentTransform_ = pt;
    parentStructure_ = structure;
    parentResolved_ = true;
    parentRect_ = pt ? pt->gameObject()->GetComponent<UIRect>() : nullptr;
    parentFound_ = static_cast<bool>(parentRect_);
    return parentRect_.Get();
}

UIRect* UIRect::parentRect() const {
    return ResolveParent();
}

Canvas* UIRect::canvas() const {
    // canvas_ is handed down from parent to child in Recompute, so it is current only after
    // layout.
    EnsureLayout();
    return canvas_;
}

const std::vector<UIRect*>& UIRect::ChildRects() const {
    const std::vector<Transform*>& kids = transform()->children();
    // The lists are compared in order, so reordering siblings rebuilds the cache just as adding or
    // removing one does.
    bool valid = childStructure_ == structure && kids == childTransforms_;
    if (valid) {
        // childRects_ holds raw pointers; the refs beside it tell whether one of those rects has
        // gone.
        for (const Ref<UIRect>& r : childRefs_) {
            if (!r) {
                valid = false;
                break;
            }
        }
    }
    if (!valid) {
        childTransforms_ = kids;
        childStructure_ = structure;
        childRects_.clear();
        childRefs_.clear();
        for (Transform* t : kids) {
            if (UIRect* r = t->gameObject()->GetComponent<UIRect>()) {
                childRects_.push_back(r);
                childRefs_.emplace_back(r);
            }
        }
    }
    return childRects_;
}

void UIRect::EnsureLayout() const {
    const UIRect* parent = ResolveParent();
    // The parent goes first because RefreshFrom reads its serial, rectangle and matrix as they
    // stand.
    if (parent)
        parent->EnsureLayout();
    RefreshFrom(parent);
}

void UIRect::RefreshFrom(const UIRect* parent) const {
    const uint64_t tv = transform()->version();
    const uint64_t ps = parent ? parent->serial_ : 0;
    const uint64_t cs = canvasOwner_ ? canvasOwner_->LayoutStamp() : 0;
    // If the parent's serial went from 7 to 8, this rect is recomputed and raises its own serial,
    // so its children follow in turn. The parent pointer is compared too, since two parents can
    // have equal serials.
    if (!dirty_ && tv == seenTransformVersion_ && parent == seenParent_ &&
        ps == seenParentSerial_ && cs == seenCanvasStamp_)
        return;
    Recompute(parent);
    dirty_ = false;
    seenTransformVersion_ = tv;
    seenParent_ = parent;
    seenParentSerial_ = ps;
    seenCanvasStamp_ = cs;
}

void UIRect::Recompute(const UIRect* parent) const {
    ++layoutPasses;
    ++serial_;
    if (canvasOwner_) {
        const glm::vec2 size = canvasOwner_->size();
        rect_ = {0.f, 0.f, size.x, size.y};
        toCanvas_ = glm::mat3(1.f);
        canvas_ = canvasOwner_;
    } else {
        Rect pr;
        glm::mat3 parentToCanvas(1.f);
        if (parent) {
            pr = ignoresPadding_ ? parent->rect_ : parent->content_;
            parentToCanvas = parent->toCanvas_;
            canvas_ = parent->canvas_;
        } else {
            canvas_ = nullptr;
        }
        const glm::vec2 amin = pr.min() + anchorMin_ * pr.size();
        const glm::vec2 amax = pr.min() + anchorMax_ * pr.size();
        const glm::vec2 size = amax - amin + sizeDelta_;
        const glm::vec2 pos = amin + (amax - amin) * pivot_ + anchoredPosition();
        rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};

        // The Transform's rotation and scale seen straight on: the projected
        // x and y axes, so a turn about y narrows the element like a card flip.
        const Transform* t = transform();
        const glm::quat q = t->localRotation();
        const glm::vec3 s = t->localScale() * pressScale_;
        const glm::vec3 ax = q * glm::vec3(s.x, 0.f, 0.f);
        const glm::vec3 ay = q * glm::vec3(0.f, s.y, 0.f);
        const glm::mat3 local(ax.x, ax.y, 0.f, ay.x, ay.y, 0.f, pos.x, pos.y, 1.f);
        toCanvas_ = parentToCanvas * local;
    }
    content_ = rect_;
    if (safeAreaPadding_ && canvas_) {
        // How far each unsafe edge reaches past this rect's edge, taken back
        // into local units along the rect's axes.
        const Rect b = Bounds(toCanvas_, rect_);
        const glm::vec2 c = canvas_->size();
        const SafeAreaInsets in = canvas_->SafeInsets();
        const float sx = glm::length(glm::vec2(toCanvas_[0][0], toCanvas_[0][1]));
        const float sy = glm::length(glm::vec2(toCanvas_[1][0], toCanvas_[1][1]));
        if (sx > 1e-6f && sy > 1e-6f) {
            const float left = std::max(0.f, in.left - b.xMin()) / sx;
            const float right = std::max(0.f, in.right - (c.x - b.xMax())) / sx;
            const float bottom = std::max(0.f, in.bottom - b.yMin()) / sy;
            const float top = std::max(0.f, in.top - (c.y - b.yMax())) / sy;
            const float w = std::max(0.f, rect_.width - left - right);
            const float h = std::max(0.f, rect_.height - bottom - top);
            content_ = {rect_.x + left, rect_.y + bottom, w, h};
        }
    }
    if (canvas_) {
        const float k = canvas_->scaleFactor();
        const float h = Canvas::ScreenSize().y;
        const glm::mat3 canvasToScreen(k, 0.f, 0.f, 0.f, -k, 0.f, 0.f, h, 1.f);
        toScreen_ = canvasToScreen * toCanvas_;
    } else {
        toScreen_ = toCanvas_;
    }
}

Rect UIRect::rect() const {
    EnsureLayout();
    return rect_;
}

Rect UIRect::CanvasRect() const {
    EnsureLayout();
    return Bounds(toCanvas_, rect_);
}

Rect UIRect::ScreenRect() const {
    EnsureLayout();
    return Bounds(toScreen_, rect_);
}

glm::vec2 UIRect::LocalToCanvas(glm::vec2 local) const {
    EnsureLayout();
    return Apply(toCanvas_, local);
}

glm::vec2 UIRect::LocalToScreen(glm::vec2 local) const {
    EnsureLayout();
    return Apply(toScreen_, local);
}

std::optional<glm::vec2> UIRect::ScreenToLocal(glm::vec2 screen) const {
    EnsureLayout();
    return ApplyInverse(toScreen_, screen);
}

std::optional<glm::vec2> UIRect::CanvasToLocal(glm::vec2 canvasPoint) const {
    EnsureLayout();
    return ApplyInverse(toCanvas_, canvasPoint);
}

bool UIRect::ContainsScreenPoint(glm::vec2 screen) const {
    // Testing in local space hits a turned element on its true shape, not its bounds.
    // ScreenToLocal has brought rect_ up to date, and an element without an inverse is never hit.
    const std::optional<glm::vec2> local = ScreenToLocal(screen);
    return local && rect_.Contains(*local);
}

// The reference is to the cached member, so a later layout changes it under a caller that keeps
// it.
const glm::mat3& UIRect::LocalToCanvasMatrix() const {
    EnsureLayout();
    return toCanvas_;
}

const glm::mat3& UIRect::LocalToScreenMatrix() const {
    EnsureLayout();
    return toScreen_;
}

}  // namespace engine::ui
