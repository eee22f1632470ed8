#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>

#include "engine/core/Input.h"

// One press and release at a screen point, the release a frame after the
// press as a quick tap of a finger gives. The events take the way a real
// finger's take: into the window's event queue in a windowed run (see
// SetSink), into engine::Input's queue otherwise, and from there through the
// same delivery to the board's polling and the interface.
class PointerPress {
public:
    using Sink = std::function<void(const engine::Input::PointerEvent&)>;
    // Where every driver's pointer events go; an empty sink is
    // engine::Input::Queue.
    static void SetSink(Sink sink) { sink_ = std::move(sink); }

    // Presses at `screen` (pixels, top-left origin). Precondition: !Active().
    void Begin(glm::vec2 screen);
    // Presses at `from`, moves to `to` over `frames` frames (at least 1) as
    // a finger swiping does, and lifts there. Precondition: !Active().
    void BeginDrag(glm::vec2 from, glm::vec2 to, int frames);
    // Releases a press begun in an earlier frame (one begun in this frame
    // waits), or takes a drag's next step; true when the release has reached
    // the game.
    bool Step();
    // From the press until the game has had its release.
    bool Active() const { return active_; }

private:
    static void Send(engine::Input::PointerEvent::Kind kind, glm::vec2 at);

    static inline Sink sink_;
    glm::vec2 point_{0.f};
    glm::vec2 from_{0.f};
    int frames_ = 0;
    int moved_ = 0;
    int64_t frame_ = 0;
    bool active_ = false;
    bool released_ = false;
};
