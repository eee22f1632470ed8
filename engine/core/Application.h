#pragma once

namespace engine {

// Process-wide settings the game asks for and the platform layer honours
// (frame rate cap, vertical sync, keeping the screen awake).
class Application {
public:
    // Frames per second the loop aims for; 0 or less means as fast as possible.
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // 0 off, 1 every vertical blank.
    static int VSyncCount() { return vSyncCount_; }
    static void SetVSyncCount(int count) { vSyncCount_ = count < 0 ? 0 : count; }
    static bool ScreenNeverSleeps() { return screenNeverSleeps_; }
    static void SetScreenNeverSleeps(bool never) { screenNeverSleeps_ = never; }

    // Asks the main loop to finish after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }
    static void ClearQuit() { quitRequested_ = false; }

    static void Reset();

private:
    static inline int targetFrameRate_ = -1;
    static inline int vSyncCount_ = 1;
    static inline bool screenNeverSleeps_ = false;
    static inline bool quitRequested_ = false;
};

}  // namespace engine
