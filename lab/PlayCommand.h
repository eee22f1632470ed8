#pragma once

#include <string>
#include <vector>

// `coinpusher-lab play`: plays seeded headless games of the real game and
// writes what they did.
class PlayCommand {
public:
    // The arguments after "play". Returns the exit code: 0 when every game
    // ended well, 1 when some did not (the data still written), 2 for a bad
    // flag, a game that is not there or an output folder that cannot be
    // written (before any game starts), 130 when interrupted.
    static int Main(const std::vector<std::string>& args);
    // The coinpusher beside this executable.
    static std::string GameBesideLab();
};
