#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lab/PlayOptions.h"

// One game of a play command as it ended.
struct PlayRun {
    uint64_t seed = 0;
    // "ok", "crashed", "timed_out" or "failed".
    std::string status;
    std::optional<int> exitCode;
    // Why it is not ok, in words; empty when it is.
    std::string reason;
    double wallSeconds = 0.0;
    // The last lines of its standard output and error.
    std::string lastOutput;
    nlohmann::json samples = nlohmann::json::array();
    nlohmann::json features = nlohmann::json::object();
    nlohmann::json bonusGames = nlohmann::json::object();
    nlohmann::json ranOutAt = nullptr;
};

// Plays the games of a play command (of its shard, when it has one) as
// separate processes of the game, a few at a time: game i on seed+i,
// headless, on a fixed step, with the player model and a timeline, in a data
// folder of its own that is removed after.
// A game that crashes, exits non-zero, passes the time limit (killed) or
// leaves no readable timeline is recorded as such; the others go on.
class PlayRunner {
public:
    struct Progress {
        int done = 0;
        int failed = 0;
        int total = 0;
        double elapsedSeconds = 0.0;
        int jobs = 1;
        // Mean wall seconds of the games that ended, and of the running ones
        // so far.
        double gameSeconds = 0.0;
        double runningSeconds = 0.0;
    };

    // `game`: the game binary to run.
    PlayRunner(PlayOptions options, std::string game);

    // Plays every game; `progress` is called when a game ends and about once
    // a second meanwhile. The runs in seed order. After Interrupt, the games
    // still running are killed and the ones not started are left out.
    std::vector<PlayRun> Run(const std::function<void(const Progress&)>& progress);

    // Safe from a signal handler.
    static void Interrupt();
    static bool Interrupted();

    // The game's arguments for a run; `settings` is the game's settings file,
    // which points its services at a closed local port.
    std::vector<std::string> GameArgs(uint64_t seed, const std::string& dataDir,
                                      const std::string& timeline,
                                      const std::string& settings) const;

private:
    PlayOptions options_;
    std::string game_;
};
