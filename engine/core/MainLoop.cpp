#include "engine/core/MainLoop.h"

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

MainLoop::MainLoop(std::unique_ptr<FrameClock> clock)
    : clock_(std::move(clock)), phases_(static_cast<size_t>(FramePhase::EndOfFrame) + 1) {
    // The delayed calls and routines are the core's own; they always run in
    // the timers phase, before whatever other modules add there.
    AddStep(FramePhase::Timers, [] {
        Scheduler::Main().Update(Time::GameTime(), Time::RealTime());
        RoutineRunner::Main().Update(Time::GameTime(), Time::RealTime(), Time::FrameCount());
    });
}

MainLoop::~MainLoop() = default;

void MainLoop::AddStep(FramePhase phase, PhaseFn fn) {
    phases_[static_cast<size_t>(phase)].push_back(std::move(fn));
}

void MainLoop::RunFrame() {
    const double start = SteadySeconds();
    Time::AdvanceFrame(clock_->NextFrameDelta());
    // Calls and routines started during this frame count from this frame's time.
    Scheduler::Main().SetNow(Time::GameTime(), Time::RealTime());
    RoutineRunner::Main().SetNow(Time::GameTime(), Time::RealTime(), Time::FrameCount());
    // What waited from the last frame (a press's release, a driver's press).
    Input::DeliverQueued();
    for (auto& steps : phases_) {
        // A step may add steps; index-based so that growth is safe.
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i]();
    }
    Input::EndFrame();
    ++framesRun_;
    if (!clock_->IsManual())
        Pace(start);
}

void MainLoop::Pace(double frameStartSeconds) {
    const int fps = Application::TargetFrameRate();
    if (fps <= 0)
        return;
    const double budget = 1.0 / fps;
    const double spent = SteadySeconds() - frameStartSeconds;
    if (spent < budget) {
        std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
    }
}

void MainLoop::Run(int64_t maxFrames, double maxSeconds) {
    const int64_t startFrames = framesRun_;
    const double startTime = Time::GameTime();
    while (!Application::QuitRequested()) {
        if (maxFrames > 0 && framesRun_ - startFrames >= maxFrames)
            break;
        // Compare with a small tolerance: summed float steps rarely hit the
        // limit exactly.
        if (maxSeconds > 0.0 && Time::GameTime() - startTime >= maxSeconds - 1e-6)
            break;
        RunFrame();
    }
}

}  // namespace engine
