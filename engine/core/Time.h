#pragma once

#include <cstdint>

namespace engine {

// Frame timing as the game reads it. The main loop writes it once per frame;
// game code only reads. Game time runs with the time scale, real time does not.
class Time {
public:
    // Seconds of game time the current frame covers.
    static float DeltaTime() { return delta_; }
    // Seconds of real time the current frame covers.
    static float UnscaledDeltaTime() { return unscaledDelta_; }
    // Game seconds since start.
    static double GameTime() { return gameTime_; }
    // Real seconds since start.
    static double RealTime() { return realTime_; }
    static int64_t FrameCount() { return frameCount_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }

    // Advances the clocks by one frame; called by the main loop only.
    static void AdvanceFrame(float realDelta);
    // Back to zero, for tests and fresh runs.
    static void Reset();

private:
    static inline float delta_ = 0.f;
    static inline float unscaledDelta_ = 0.f;
    static inline double gameTime_ = 0.0;
    static inline double realTime_ = 0.0;
    static inline int64_t frameCount_ = 0;
    static inline float timeScale_ = 1.f;
};

}  // namespace engine
