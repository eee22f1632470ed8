#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

// One press and release at a screen point through the game's real input
// path (the pointer state the board polls and the UI event system), the
// release a frame after the press, as a quick tap of a finger gives.
class PointerPress {
public:
    // Presses at `screen` (pixels, top-left origin). Precondition: !Active().
    void Begin(glm::vec2 screen);
    // Presses at `from`, moves to `to` over `frames` frames (at least 1) as
    // a finger swiping does, and lifts there. Precondition: !Active().
    void BeginDrag(glm::vec2 from, glm::vec2 to, int frames);
    // Releases a press begun in an earlier frame (one begun in this frame
    // waits), or takes a drag's next step; true when it released now.
    bool Step();
    bool Active() const { return active_; }

private:
    glm::vec2 point_{0.f};
    glm::vec2 from_{0.f};
    int frames_ = 0;
    int moved_ = 0;
    int64_t frame_ = 0;
    bool active_ = false;
};
