#pragma once

namespace engine {

class MainLoop;

// Advances audio playback at the start of every frame (the Input phase) by
// the frame's real duration, so that a clip that has ended is seen idle by
// that frame's Update.
void InstallAudioPhases(MainLoop& loop);

}  // namespace engine
