#include "framework/UIInputRouter.h"

#include "engine/core/Input.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

namespace arcade {

void UIInputRouter::Install(engine::MainLoop& loop) {
    loop.AddStep(engine::FramePhase::Input, [] { Route(); });
}

void UIInputRouter::Route() {
    engine::ui::EventSystem& events = engine::ui::EventSystem::Main();
    const int64_t frame = engine::Time::FrameCount();
    const glm::vec2 p = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown() && downFrame_ != frame) {
        downFrame_ = frame;
        events.PointerDown(p);
        held_ = true;
    } else if (held_ && p != last_) {
        events.PointerMove(p);
    }
    // A press and its release may arrive within one frame: the release comes
    // after the press.
    if (engine::Input::GetMouseButtonUp() && upFrame_ != frame && held_) {
        upFrame_ = frame;
        events.PointerUp(p);
        held_ = false;
    }
    const glm::vec2 wheel = engine::Input::mouseScrollDelta();
    if ((wheel.x != 0.f || wheel.y != 0.f) && scrollFrame_ != frame) {
        scrollFrame_ = frame;
        events.Scroll(p, wheel);
    }
    last_ = p;
}

void UIInputRouter::Reset() {
    last_ = glm::vec2(0.f);
    held_ = false;
    // -1 means no frame yet, so a press in the current frame can be routed again.
    downFrame_ = -1;
    upFrame_ = -1;
    scrollFrame_ = -1;
}

}  // namespace arcade
