#include "app/PointerPress.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "framework/UIInputRouter.h"

void PointerPress::Begin(glm::vec2 screen) {
    point_ = screen;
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
    engine::Input::PointerUp(point_);
    Zorl::UIInputRouter::Route();
    active_ = false;
    return true;
}
