#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

class UIRect;

// A scrolling area. Its own rect is the viewport, which clips what lies
// below it (it adds a RectMask); `content`, a child rect, moves inside it.
// A drag moves the content with the pointer and, let go, it glides on and
// slows down; pulled past an end it follows less and less and springs back
// when let go. A touch stops a glide. A mouse wheel scrolls a step per notch
// and never past an end. A drag that starts on a button inside takes the
// press over, so the button does not click. Motion runs on the real clock.
// Lengths are in the viewport's local units (canvas units when unscaled).
class ScrollView final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    // `content` must be a direct child of this element; null stops scrolling.
    void SetContent(UIRect* content);
    UIRect* content() const { return content_.Get(); }
    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    void SetVertical(bool on) { vertical_ = on; }

    // Seconds a bounce back takes to settle, about.
    float elasticity() const { return elasticity_; }
    void SetElasticity(float seconds) { elasticity_ = seconds > 0.f ? seconds : 0.01f; }
    // The part of a glide's speed left after one second (0..1).
    float decelerationRate() const { return deceleration_; }
    void SetDecelerationRate(float rate);
    // Units a wheel notch scrolls.
    float scrollSensitivity() const { return wheelStep_; }
    void SetScrollSensitivity(float units) { wheelStep_ = units; }

    // Units per second of the glide or bounce in progress.
    glm::vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    // Stops a glide or a bounce where it is.
    void StopMovement() { velocity_ = glm::vec2(0.f); }

    // How far the content must move to be back within its ends (zero when it
    // is): non-zero while pulled or bouncing past an end.
    glm::vec2 Overshoot() const;
    // 1 with the content's top at the viewport's top, 0 with its bottom at
    // the viewport's bottom; 1 when the content fits.
    float verticalNormalizedPosition() const;
    // Scrolls there at once, clamped to 0..1, stopping any motion.
    void SetVerticalNormalizedPosition(float value);

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

private:
    struct Bounds {
        glm::vec2 min{0.f};
        glm::vec2 max{0.f};
        glm::vec2 size() const { return max - min; }
    };
    UIRect* view() const;
    Bounds ViewBounds() const;
    // The content's bounds in the viewport's space; a content smaller than
    // the viewport counts as the viewport's size, held at its pivot's side.
    Bounds ContentBounds() const;
    // The move that brings the content, moved by `delta`, back within its ends.
    glm::vec2 Offset(glm::vec2 delta) const;
    glm::vec2 Position() const;
    void SetPosition(glm::vec2 p);

    Ref<UIRect> content_;
    bool horizontal_ = false;
    bool vertical_ = true;
    float elasticity_ = 0.1f;
    float deceleration_ = 0.135f;
    float wheelStep_ = 120.f;
    glm::vec2 velocity_{0.f};
    bool dragging_ = false;
    glm::vec2 pointerStart_{0.f};
    glm::vec2 contentStart_{0.f};
    glm::vec2 previous_{0.f};
};

}  // namespace engine::ui
