#include "app/PointerPress.h"

#include "engine/core/Time.h"

using Kind = engine::Input::PointerEvent::Kind;

void PointerPress::Send(Kind kind, glm::vec2 at) {
    const engine::Input::PointerEvent e{kind, at, glm::vec2(0.f)};
    if (sink_)
        sink_(e);
    else
        engine::Input::Queue(e);
}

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
    Send(Kind::Down, screen);
    active_ = true;
    released_ = false;
    frame_ = engine::Time::FrameCount();
}

bool PointerPress::Step() {
    if (!active_ || engine::Time::FrameCount() == frame_)
        return false;
    if (released_) {
        // The window reads its queue before any driver runs, so by now the
        // release has been handed over unless the queue still holds it.
        if (engine::Input::QueuedCount() > 0)
            return false;
        active_ = false;
        return true;
    }
    if (moved_ < frames_) {
        ++moved_;
        const float t = static_cast<float>(moved_) / static_cast<float>(frames_);
        Send(Kind::Move, from_ + (point_ - from_) * t);
        frame_ = engine::Time::FrameCount();
        return false;
    }
    Send(Kind::Up, point_);
    released_ = true;
    frame_ = engine::Time::FrameCount();
    return false;
}
