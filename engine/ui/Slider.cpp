/*
 * Keeps a number inside a range, shows it by moving the anchors of an optional fill and handle,
 * and turns pointer positions back into that number. Value writes end in Set, which rejects,
 * clamps, rounds, stores, redraws and then notifies, in that order. A press or drag goes through
 * UpdateDrag, which finds a 0..1 position and hands it to SetNormalizedValue, so input obeys the
 * same rules as calls from code.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIRect.h"

namespace engine::ui {

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::Set(float value, bool notify) {
    if (!std::isfinite(value))
        return;
    // std::clamp needs min_ <= max_, which SetRange keeps by swapping reversed bounds.
    value = std::clamp(value, min_, max_);
    if (wholeNumbers_)
        value = std::round(value);
    // An unchanged value still redraws, because its place in the range may have moved: 5 sits at
    // 0.5 of 0..10 but at 0.25 of 0..20.
    if (value == value_) {
        UpdateVisuals();
        return;
    }
    value_ = value;
    UpdateVisuals();
    // Listeners run last, so they see the new value and anchors already in place.
    if (notify)
        onValueChanged.Invoke(value_);
}

void Slider::SetRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    if (min > max)
        std::swap(min, max);
    min_ = min;
    max_ = max;
    // Passing the old value through Set again notifies only if the new range forces it to change.
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (max_ <= min_)
        return 0.f;
    return (value_ - min_) / (max_ - min_);
}

void Slider::SetNormalizedValue(float value) {
    if (!std::isfinite(value))
        return;
    SetValue(min_ + (max_ - min_) * std::clamp(value, 0.f, 1.f));
}

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(UIRect* fill) {
    fill_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(UIRect* handle) {
    handle_ = handle;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical =
        direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    const bool reversed =
        direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // At n = 0.25 the fill spans 0..0.25 of the axis, or 0.75..1 when reversed; the other axis
    // stays fully stretched.
    if (UIRect* fill = fill_.Get()) {
        glm::vec2 lo{0.f, 0.f}, hi{1.f, 1.f};
        if (reversed)
            lo[axis] = 1.f - n;
        else
            hi[axis] = n;
        fill->SetAnchors(lo, hi);
    }
    if (UIRect* handle = handle_.Get()) {
        glm::vec2 lo{0.f, 0.f}, hi{1.f, 1.f};
        const float at = reversed ? 1.f - n : n;
        // Equal low and high anchors pin the handle to one point on the axis.
        lo[axis] = at;
        hi[axis] = at;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::UpdateDrag(glm::vec2 screen) {
    // The area the value maps over: the parent of the handle or fill (their
    // anchors move within it), else the slider itself.
    UIRect* area = rectTransform();
    if (UIRect* h = handle_.Get(); h && h->parentRect())
        area = h->parentRect();
    else if (UIRect* f = fill_.Get(); f && f->parentRect())
        area = f->parentRect();
    const std::optional<glm::vec2> local = area->ScreenToLocal(screen);
    if (!local)
        return;
    const Rect r = area->rect();
    const bool vertical =
        direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    const float extent = vertical ? r.height : r.width;
    if (extent <= 0.f)
        return;
    // With a left edge of -100, a width of 200 and a local x of 50, n is 0.75; right-to-left turns
    // it into 0.25. Positions beyond the ends are clamped by SetNormalizedValue.
    float n = vertical ? (local->y - r.yMin()) / extent : (local->x - r.xMin()) / extent;
    if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom)
        n = 1.f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable())
        UpdateDrag(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable())
        UpdateDrag(data.position);
}

}  // namespace engine::ui
