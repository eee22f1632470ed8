/*
 * Moves a content rect inside the viewport by changing its anchored position. Dragging, the wheel
 * and the per-frame motion each propose a position, use Offset to learn how far it lies past an
 * end, and write through SetPosition, which holds a switched-off axis still. During a drag
 * LateUpdate only measures speed, from previous_; afterwards it spends that speed as a glide or
 * springs the content back. Code that makes the content jump refreshes previous_, so that the jump
 * is not taken for speed.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {
namespace {

// A bounce this close to its end stops there.
constexpr float kSettled = 0.05f;

// Past an end the content follows the pointer less and less, never more
// than the viewport's size.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.f)
        return 0.f;
    // The pull tends to 1 as the stretch grows, so the result stays below viewSize. In a viewport
    // of 400, a stretch of 100 gives about 48 and one of 1000 about 232.
    const float pull = 1.f - 1.f / (std::fabs(overStretching) * 0.55f / viewSize + 1.f);
    return pull * viewSize * (overStretching < 0.f ? -1.f : 1.f);
}

// A critically damped spring towards `target` (Game Programming Gems 4,
// 1.10); `speed` carries over between frames.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for a positive dt, so a long frame cannot
    // throw the spring outwards.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        speed = 0.f;
    }
    return out;
}

}  // namespace

void ScrollView::Awake() {
    if (!gameObject()->GetComponent<RectMask>())
        gameObject()->AddComponent<RectMask>();
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = glm::vec2(0.f);
}

void ScrollView::SetContent(UIRect* content) {
    content_ = Ref<UIRect>(content);
    velocity_ = glm::vec2(0.f);
    // Measured from the new content, so the gap between two contents' positions is not read as
    // speed.
    if (content)
        previous_ = content->anchoredPosition();
}

void ScrollView::SetDecelerationRate(float rate) {
    if (std::isfinite(rate))
        deceleration_ = std::clamp(rate, 0.f, 1.f);
}

UIRect* ScrollView::view() const {
    return UIRect::Of(*gameObject());
}

ScrollView::Bounds ScrollView::ViewBounds() const {
    const Rect r = view()->rect();
    return {r.min(), r.max()};
}

ScrollView::Bounds ScrollView::ContentBounds() const {
    const Bounds v = ViewBounds();
    const UIRect* c = content_.Get();
    // Answering with the viewport's own bounds makes Overshoot zero, so nothing springs.
    if (!c)
        return v;
    const Rect r = c->rect();
    // All four corners are converted, since on a turned content any of them may be the outermost.
    const glm::vec2 corners[4] = {r.min(), {r.xMax(), r.yMin()}, r.max(), {r.xMin(), r.yMax()}};
    Bounds b{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (const glm::vec2& corner : corners) {
        const std::optional<glm::vec2> p = view()->CanvasToLocal(c->LocalToCanvas(corner));
        if (!p)
            return v;
        b.min = glm::min(b.min, *p);
        b.max = glm::max(b.max, *p);
    }
    // With a viewport 400 high, a content 100 high and pivot y 1, the excess is 300: min drops by
    // 300 and max stays, which holds the content at the top.
    const glm::vec2 excess = v.size() - b.size();
    const glm::vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        if (excess[a] <= 0.f)
            continue;
        // Grow to the viewport's size from the pivot's side.
        b.min[a] -= excess[a] * pivot[a];
        b.max[a] += excess[a] * (1.f - pivot[a]);
    }
    return b;
}

glm::vec2 ScrollView::Offset(glm::vec2 delta) const {
    glm::vec2 offset(0.f);
    const Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    c.min += delta;
    c.max += delta;
    const bool axes[2] = {horizontal_, vertical_};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a])
            continue;
        // The bounds are at least the viewport's size, so a gap opens at one end at most. For a
        // viewport of 0..400 and content at -500..350 the offset is 50.
        if (c.max[a] < v.max[a])
            offset[a] = v.max[a] - c.max[a];
        else if (c.min[a] > v.min[a])
            offset[a] = v.min[a] - c.min[a];
    }
    return offset;
}

glm::vec2 ScrollView::Overshoot() const {
    return Offset(glm::vec2(0.f));
}

glm::vec2 ScrollView::Position() const {
    const UIRect* c = content_.Get();
    return c ? c->anchoredPosition() : glm::vec2(0.f);
}

void ScrollView::SetPosition(glm::vec2 p) {
    UIRect* c = content_.Get();
    if (!c)
        return;
    const glm::vec2 now = c->anchoredPosition();
    if (!horizontal_)
        p.x = now.x;
    if (!vertical_)
        p.y = now.y;
    if (p != now)
        c->SetAnchoredPosition(p);
}

float ScrollView::verticalNormalizedPosition() const {
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    const float hidden = c.size().y - v.size().y;
    if (hidden <= 0.001f)
        return 1.f;
    return std::clamp((v.min.y - c.min.y) / hidden, 0.f, 1.f);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
    if (!std::isfinite(value) || !content_)
        return;
    value = std::clamp(value, 0.f, 1.f);
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    const float hidden = std::max(0.f, c.size().y - v.size().y);
    glm::vec2 p = Position();
    // For a viewport of 0..400 and content 1000 high, hidden is 600: value 1 puts the content's
    // bottom at -600 and value 0 puts it at 0.
    p.y += (v.min.y - value * hidden) - c.min.y;
    SetPosition(p);
    velocity_ = glm::vec2(0.f);
    previous_ = Position();
}

void ScrollView::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = glm::vec2(0.f);
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    if (!content_ || !IsActiveAndEnabled())
        return;
    const std::optional<glm::vec2> local = view()->ScreenToLocal(data.position);
    if (!local)
        return;
    dragging_ = true;
    pointerStart_ = *local;
    contentStart_ = Position();
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!dragging_ || !content_)
        return;
    const std::optional<glm::vec2> local = view()->ScreenToLocal(data.position);
    if (!local)
        return;
    // Worked out from the start of the drag, not from the last move, so the rubber-band loss does
    // not add up and the content meets the pointer again on the way back.
    glm::vec2 p = contentStart_ + (*local - pointerStart_);
    const glm::vec2 offset = Offset(p - Position());
    // First back to the end exactly, then the loop lets the content past it again by the softened
    // amount.
    p += offset;
    const glm::vec2 viewSize = ViewBounds().size();
    for (int a = 0; a < 2; ++a)
        if (offset[a] != 0.f)
            p[a] -= RubberDelta(offset[a], viewSize[a]);
    SetPosition(p);
}

void ScrollView::OnEndDrag(PointerEventData&) {
    // velocity_ is kept, as LateUpdate glides on with it.
    dragging_ = false;
}

void ScrollView::OnScroll(PointerEventData& data) {
    if (!content_ || !IsActiveAndEnabled())
        return;
    glm::vec2 notches = data.scrollDelta;
    // A sideways wheel scrolls a list that moves one way only.
    if (vertical_ && !horizontal_ && std::fabs(notches.x) > std::fabs(notches.y))
        notches = {0.f, notches.x};
    if (horizontal_ && !vertical_ && std::fabs(notches.y) > std::fabs(notches.x))
        notches = {notches.y, 0.f};
    // Up (or right) on the wheel shows what lies above (or to the right).
    glm::vec2 p = Position() + glm::vec2(-notches.x, -notches.y) * wheelStep_;
    p += Offset(p - Position());
    SetPosition(p);
    velocity_ = glm::vec2(0.f);
    previous_ = Position();
    data.Use();
}

void ScrollView::LateUpdate() {
    if (!content_)
        return;
    const float dt = Time::UnscaledDeltaTime();
    // Also guards the division by dt below.
    if (dt <= 0.f)
        return;
    const glm::vec2 offset = Overshoot();
    if (!dragging_ && (offset != glm::vec2(0.f) || velocity_ != glm::vec2(0.f))) {
        glm::vec2 p = Position();
        const bool axes[2] = {horizontal_, vertical_};
        for (int a = 0; a < 2; ++a) {
            if (!axes[a]) {
                velocity_[a] = 0.f;
                continue;
            }
            if (offset[a] != 0.f && std::fabs(offset[a]) < kSettled) {
                // Close enough to the end to stop there.
                p[a] += offset[a];
                velocity_[a] = 0.f;
            } else if (offset[a] != 0.f) {
                float speed = velocity_[a];
                // The speed carries over from the drag or glide, so running past an end turns into
                // a bounce without a jolt.
                p[a] = SmoothDamp(p[a], p[a] + offset[a], speed, elasticity_, dt);
                velocity_[a] = std::fabs(speed) < 1.f ? 0.f : speed;
            } else {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 falls to 135 after one second, however many frames that takes.
                velocity_[a] *= std::pow(deceleration_, dt);
                if (std::fabs(velocity_[a]) < 1.f)
                    velocity_[a] = 0.f;
                p[a] += velocity_[a] * dt;
            }
        }
        SetPosition(p);
    }
    if (dragging_) {
        const glm::vec2 fresh = (Position() - previous_) / dt;
        // Blends a share of the new speed in, 20% at a dt of 0.02, which evens out jerky input.
        // Holding still before letting go fades the speed away, so no glide follows.
        velocity_ += (fresh - velocity_) * std::min(1.f, dt * 10.f);
    }
    previous_ = Position();
}

}  // namespace engine::ui
