#pragma once

#include <span>

namespace arcade {

// Every clip name the game plays, with the length of its stand-in. The
// "Audio" folder's real sound data (from the build-time synthesiser) is
// registered under the same names and takes precedence.
class GameAudioClips {
public:
    struct Entry {
        const char* name;
        float seconds;
        bool music;  // a looping background track
    };

    static std::span<const Entry> Table();

    // Registers a silent clip of the table's length in "Audio" for every name
    // that has no clip there yet; clips already registered stay. Returns how
    // many were added.
    static int RegisterStandIns();
};

}  // namespace arcade
