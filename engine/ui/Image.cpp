/*
 * Draws a sprite or plain colour as one quad, in full or cut down by a fill amount, and answers
 * per-point alpha and hit tests. DrawnRect gives the area that both BuildCommands and AlphaAt work
 * from, so drawing and alpha lookups agree on the aspect ratio. Setters that change the look call
 * SetDirty only on a real change, which makes the base class build the commands again.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/ui/UIRect.h"

namespace engine::ui {

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    if (sprite == sprite_)
        return;
    sprite_ = std::move(sprite);
    SetDirty();
}

void Image::SetFillMethod(FillMethod method) {
    if (method == fill_)
        return;
    fill_ = method;
    SetDirty();
}

void Image::SetFillAmount(float amount) {
    // NaN would pass through clamp and compare unequal to itself, marking the image dirty on each
    // call.
    if (!std::isfinite(amount))
        return;
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount == fillAmount_)
        return;
    fillAmount_ = amount;
    SetDirty();
}

void Image::SetFillClockwise(bool clockwise) {
    if (clockwise == clockwise_)
        return;
    clockwise_ = clockwise;
    SetDirty();
}

void Image::SetPreserveAspect(bool on) {
    if (on == preserveAspect_)
        return;
    preserveAspect_ = on;
    SetDirty();
}

void Image::SetAlphaHitThreshold(float threshold) {
    // No SetDirty here: the threshold affects hits, not drawing.
    if (std::isfinite(threshold))
        alphaHitThreshold_ = std::clamp(threshold, 0.f, 1.f);
}

void Image::SetNativeSize() {
    if (!sprite_)
        return;
    UIRect* r = rectTransform();
    r->SetAnchorMax(r->anchorMin());
    r->SetSizeDelta(sprite_->nativeSize());
}

Rect Image::DrawnRect() const {
    Rect r = rectTransform()->rect();
    if (!preserveAspect_ || !sprite_)
        return r;
    const glm::vec2 native = sprite_->nativeSize();
    if (native.x <= 0.f || native.y <= 0.f || r.width <= 0.f || r.height <= 0.f)
        return r;
    const float aspect = native.x / native.y;
    const glm::vec2 c = r.center();
    // The rect is too wide, so height decides: a 200 x 100 rect with a 50 x 50 sprite gives w =
    // 100, leaving 50 free on each side.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {c.x - w * 0.5f, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, c.y - h * 0.5f, r.width, h};
}

bool Image::RadialFillContains(glm::vec2 fromCentre, float amount, bool clockwise) {
    if (amount >= 1.f)
        return true;
    if (amount <= 0.f)
        return false;
    // Angle from straight up, growing clockwise, in [0, 2 pi).
    float a = std::atan2(fromCentre.x, fromCentre.y);
    if (!clockwise)
        a = -a;
    if (a < 0.f)
        a += glm::two_pi<float>();
    // At amount 0.25 the limit is pi/2: the point (1, 1) has angle pi/4 and is inside, while
    // counter-clockwise it becomes 7 pi/4 and is outside.
    return a <= amount * glm::two_pi<float>();
}

float Image::AlphaAt(glm::vec2 local) const {
    const Rect r = DrawnRect();
    if (!r.Contains(local))
        return 0.f;
    const glm::vec2 p = local - r.center();
    switch (fill_) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            if (local.x > r.xMin() + r.width * fillAmount_)
                return 0.f;
            break;
        case FillMethod::Vertical:
            if (local.y > r.yMin() + r.height * fillAmount_)
                return 0.f;
            break;
        case FillMethod::Radial360:
            if (!RadialFillContains(p, fillAmount_, clockwise_))
                return 0.f;
            break;
    }
    const float coverage = sprite_ ? sprite_->Sample(p, r.size()).a : 1.f;
    return coverage * color().a;
}

bool Image::IsRaycastLocationValid(glm::vec2 local) const {
    // Returns before the alpha test, so hits also count in the margins that preserve aspect leaves
    // and in the unfilled part.
    if (alphaHitThreshold_ <= 0.f)
        return true;
    return AlphaAt(local) >= alphaHitThreshold_;
}

void Image::BuildCommands(float alpha, std::vector<UIDrawCommand>& commands,
                          std::vector<UIGlyphQuad>&) {
    const Rect full = DrawnRect();
    if (full.width <= 0.f || full.height <= 0.f)
        return;
    if (fill_ != FillMethod::None && fillAmount_ <= 0.f)
        return;
    Rect drawn = full;
    glm::vec4 uv{0.f, 0.f, 1.f, 1.f};
    if (fill_ == FillMethod::Horizontal) {
        drawn.width = full.width * fillAmount_;
        uv.z = fillAmount_;
    } else if (fill_ == FillMethod::Vertical) {
        drawn.height = full.height * fillAmount_;
        // The quad keeps its bottom edge and v runs downward, so an amount of 0.25 keeps v from
        // 0.75 to 1, the sprite's lowest quarter.
        uv.y = 1.f - fillAmount_;
    }
    UIDrawCommand c = MakeQuad(drawn, alpha);
    if (c.color.a <= 0.f)
        return;
    // Shape size comes from the uncut quad, so it stays the same while the fill amount changes.
    const UIDrawCommand whole = MakeQuad(full, alpha);
    c.shapePixels = whole.shapePixels;
    c.sprite = sprite_.get();
    c.uv = uv;
    c.fill = fill_;
    c.fillAmount = fillAmount_;
    c.fillClockwise = clockwise_;
    commands.push_back(c);
}

}  // namespace engine::ui
