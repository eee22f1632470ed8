/*
 * Feeds a synthetic pointer into engine::Input and routes each change at once; repeated Step
 * calls, at most one taking effect per frame number, then move and lift it.
 */
#include "app/PointerPress.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "framework/UIInputRouter.h"

void PointerPress::BeginDrag(glm::vec2 from, glm::vec2 to, int frames) {
    Begin(from);
    // Set after Begin, which zeroes frames_ and leaves point_ at the start.
    from_ = from;
    point_ = to;
    frames_ = frames < 1 ? 1 : frames;
    moved_ = 0;
}

void PointerPress::Begin(glm::vec2 screen) {
    point_ = screen;
    frames_ = 0;
    engine::Input::PointerDown(screen);
    // Routed at once so the press reaches the interface this frame, whatever
    // order the loop's input steps run in.
    Zorl::UIInputRouter::Route();
    active_ = true;
    frame_ = engine::Time::FrameCount();
}

bool PointerPress::Step() {
    if (!active_ || engine::Time::FrameCount() == frame_)
        return false;
    // With frames_ at 4, t runs 0.25 to 1, and the release takes a fifth step.
    if (moved_ < frames_) {
        ++moved_;
        const float t = static_cast<float>(moved_) / static_cast<float>(frames_);
        engine::Input::PointerMove(from_ + (point_ - from_) * t);
        Zorl::UIInputRouter::Route();
        frame_ = engine::Time::FrameCount();
        return false;
    }
    engine::Input::PointerUp(point_);
    Zorl::UIInputRouter::Route();
    active_ = false;
    return true;
}
