#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Registers the sound files of a folder on disk as clips of the clip library:
// every "NAME.wav" or "NAME.ogg" (Ogg Vorbis, what the browser game ships)
// directly in the folder becomes the clip NAME; where both are there the WAV
// is taken. Ogg Vorbis is decoded by the open audio device's mixer into the
// device's format, so without an open device those files are skipped (and
// nothing could play them). Main thread only; meant for start-up, after the
// audio device opens and before anything plays.
class SoundFolder {
public:
    struct Outcome {
        int registered = 0;
        // One line per file that was skipped and why (damaged, unsupported).
        std::vector<std::string> skipped;
    };

    // Loads every ".wav" and ".ogg" file of `dir` (in name order) into the library folder
    // `libraryFolder`, replacing clips of the same names there. A damaged file
    // is skipped and named in the outcome; the others still load. Error when
    // `dir` is not a readable folder.
    static Result<Outcome> Load(const std::string& dir, std::string_view libraryFolder);

    // "<folder of the running executable>/../sounds", where the build puts the
    // generated sounds next to bin/; empty when the executable's folder is
    // unknown.
    static std::string DefaultPath();

    // Load from `configured`, or from DefaultPath() when that is empty. A
    // missing or unreadable folder and every skipped file are logged as
    // warnings, and the game goes on with whatever did load. Returns the
    // number of clips registered.
    static int LoadOrWarn(const std::string& configured, std::string_view libraryFolder);
};

}  // namespace engine
