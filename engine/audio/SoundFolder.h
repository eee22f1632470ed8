#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Registers the sound files of a folder on disk as clips of the clip library:
// every "NAME.wav" directly in the folder becomes the clip NAME. Main thread
// only; meant for start-up, before anything plays.
class SoundFolder {
public:
    struct Outcome {
        int registered = 0;
        // One line per file that was skipped and why (damaged, unsupported).
        std::vector<std::string> skipped;
    };

    // Loads every ".wav" file of `dir` (in name order) into the library folder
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
