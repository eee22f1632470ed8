#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/MainLoop.h"

namespace engine {

// Sleeps away what is left of the frame's share of the target frame rate.
void MainLoop::Pace(double frameStartSeconds) {
    const int fps = Application::TargetFrameRate();
    if (fps <= 0)
        return;
    const double budget = 1.0 / fps;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double spent = now - frameStartSeconds;
    if (spent < budget) {
        std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
    }
}

}  // namespace engine
