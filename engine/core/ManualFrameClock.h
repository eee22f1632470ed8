#pragma once

#include "engine/core/FrameClock.h"

namespace engine {

// Every frame lasts exactly `step` seconds, so a test or a headless run plays a
// whole game in milliseconds and the same seed gives the same game.
class ManualFrameClock final : public FrameClock {
public:
    explicit ManualFrameClock(float step) : step_(step > 0.f ? step : 1.f / 60.f) {}
    float NextFrameDelta() override { return step_; }
    bool IsManual() const override { return true; }
    float Step() const { return step_; }
    void SetStep(float step) { step_ = step > 0.f ? step : step_; }

private:
    float step_;
};

}  // namespace engine
