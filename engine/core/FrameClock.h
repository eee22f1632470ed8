#pragma once

namespace engine {

// Where the main loop gets each frame's real duration from.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since the previous call (the first call returns 0 or a fixed step).
    virtual float NextFrameDelta() = 0;
    // True when frames are stepped by a fixed amount without waiting.
    virtual bool IsManual() const = 0;
};

}  // namespace engine
