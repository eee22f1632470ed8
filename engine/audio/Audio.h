#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The process's audio backend. Until the executable (or a test) installs
// one, a HeadlessAudioBackend stands in, so sources always have somewhere to
// play. Main thread only.
class Audio {
public:
    static AudioBackend& Backend();
    static std::shared_ptr<AudioBackend> SharedBackend();
    // Replaces the backend; null installs a fresh headless one. Sources made
    // on the old backend move to the new one at their next call, idle.
    static void Install(std::shared_ptr<AudioBackend> backend);
    // A fresh headless backend; for tests.
    static void Reset();
    // Moves playback on by `seconds` of real time; the main loop calls this
    // once per frame (InstallAudioPhases).
    static void Advance(double seconds);
};

}  // namespace engine
