#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/FrameClock.h"

namespace engine {

// The stages of one frame, in the order they run.
enum class FramePhase {
    Input,       // poll input, window events and HTTP completions
    Update,      // Update of every active component
    Timers,      // due delayed calls, routines and tweens (game and real time)
    Physics,     // fixed physics steps with their collision and trigger callbacks
    LateUpdate,  // LateUpdate of every active component
    Render,      // draw and present
    EndOfFrame,  // deferred destruction, scene loads
};

// The one loop of the game. Modules hook into its phases; the loop itself only
// advances the clocks, runs the phases in order and paces the frame rate.
class MainLoop {
public:
    using PhaseFn = std::function<void()>;

    explicit MainLoop(std::unique_ptr<FrameClock> clock);
    ~MainLoop();

    // Adds a step to a phase; steps of one phase run in the order added.
    void AddStep(FramePhase phase, PhaseFn fn);

    // Runs a single frame.
    void RunFrame();
    // Runs until Application::Quit(), the frame limit or the simulated-seconds
    // limit is reached (a limit of 0 or less means none).
    void Run(int64_t maxFrames = 0, double maxSeconds = 0.0);

    FrameClock& Clock() { return *clock_; }
    int64_t FramesRun() const { return framesRun_; }

private:
    void Pace(double frameStartSeconds);

    std::unique_ptr<FrameClock> clock_;
    std::vector<std::vector<PhaseFn>> phases_;
    int64_t framesRun_ = 0;
};

}  // namespace engine
