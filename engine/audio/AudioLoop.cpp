#include "engine/audio/AudioLoop.h"

#include "engine/audio/Audio.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Time.h"

namespace engine {

void InstallAudioPhases(MainLoop& loop) {
    // Real time: sound does not slow down with the game's time scale.
    loop.AddStep(FramePhase::Input, [] { Audio::Advance(Time::UnscaledDeltaTime()); });
}

}  // namespace engine
