#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

// `coinpusher-lab play`: plays seeded headless games of the real game and
// writes what they did.
class PlayCommand {
public:
    // The arguments after "play". Returns the exit code: 0 when every game
    // ended well, 1 when some did not (the data still written), 2 for a bad
    // flag, a game that is not there or an output folder that cannot be
    // written (before any game starts), 3 when the results could not be
    // written (none of them then), 130 when interrupted.
    static int Main(const std::vector<std::string>& args);
    // The coinpusher beside this executable.
    static std::string GameBesideLab();
    // Whether `game` is a program to run: an executable file, not a folder;
    // the error says "no game to run at GAME" and why.
    [[nodiscard]] static engine::Status CheckGame(const std::string& game);
};
