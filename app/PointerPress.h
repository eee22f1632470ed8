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
    // Releases a press begun in an earlier frame (one begun in this frame
    // waits); true when it released now.
    bool Step();
    bool Active() const { return active_; }

private:
    glm::vec2 point_{0.f};
    int64_t frame_ = 0;
    bool active_ = false;
};
