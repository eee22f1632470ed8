#pragma once

namespace engine {

class MainLoop;

// Hooks the world's Update, LateUpdate and end-of-frame work, and the default
// tween manager, into the loop.
void InstallScenePhases(MainLoop& loop);

}  // namespace engine
