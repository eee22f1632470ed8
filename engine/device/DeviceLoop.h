#pragma once

namespace engine {

class MainLoop;

// Applies Application::ScreenNeverSleeps to the screen at the end of every
// frame in which the screen's state differs from it, so the game only sets the
// flag. Does nothing while SDL's video is not running.
void InstallDevicePhases(MainLoop& loop);

}  // namespace engine
