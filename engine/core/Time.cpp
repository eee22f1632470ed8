/*
 * Steps both clocks from one real delta, scaling just the game's share.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::AdvanceFrame(float realDelta) {
    // Keeps both clocks from running backwards, as the time scale is never negative either.
    if (realDelta < 0.f)
        realDelta = 0.f;
    unscaledDelta_ = realDelta;
    delta_ = realDelta * timeScale_;
    realTime_ += realDelta;
    gameTime_ += delta_;
    ++frameCount_;
}

void Time::Reset() {
    delta_ = 0.f;
    unscaledDelta_ = 0.f;
    gameTime_ = 0.0;
    realTime_ = 0.0;
    frameCount_ = 0;
    timeScale_ = 1.f;
}

}  // namespace engine
