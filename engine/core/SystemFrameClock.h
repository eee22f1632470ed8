#pragma once

#include <chrono>

#include "engine/core/FrameClock.h"

namespace engine {

// Real elapsed time from the steady clock; one long stall (a debugger, a
// suspended laptop) is clamped so the simulation does not leap.
class SystemFrameClock final : public FrameClock {
public:
    explicit SystemFrameClock(float maxDelta = 0.25f) : maxDelta_(maxDelta) {}
    float NextFrameDelta() override;
    bool IsManual() const override { return false; }

private:
    float maxDelta_;
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace engine
