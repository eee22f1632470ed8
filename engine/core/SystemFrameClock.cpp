/*
 * Measures each frame as the gap since the previous call; the first returns 0, and time above the
 * clamp is dropped, not carried over.
 */
#include "engine/core/SystemFrameClock.h"

namespace engine {

float SystemFrameClock::NextFrameDelta() {
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0.f;
    }
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return dt > maxDelta_ ? maxDelta_ : dt;
}

}  // namespace engine
