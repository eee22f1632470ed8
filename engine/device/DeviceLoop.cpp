#include "engine/device/DeviceLoop.h"

#include "engine/core/Application.h"
#include "engine/core/MainLoop.h"
#include "engine/device/Device.h"

namespace engine {

void InstallDevicePhases(MainLoop& loop) {
    loop.AddStep(FramePhase::EndOfFrame, [] {
        // Compared with the screen's actual state: SDL disables the screen
        // saver itself whenever its video starts.
        const bool never = Application::ScreenNeverSleeps();
        if (Device::ScreenMaySleep() == never)
            Device::SetScreenNeverSleeps(never);
    });
}

}  // namespace engine
