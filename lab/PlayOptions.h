#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "lab/StudyShard.h"

// The command line of `coinpusher-lab play`.
struct PlayOptions {
    int runs = 0;
    // Simulated minutes a run plays.
    double minutes = 0.0;
    uint64_t seed = 1;
    // Runs at a time; 0 until parsed, then the cores this process may use when not given.
    int jobs = 0;
    std::string out;
    // The game binary; empty: the coinpusher beside the lab's executable.
    std::string game;
    // Wall seconds a run may take before it is killed; 0: the default.
    double timeLimit = 0.0;
    bool help = false;
    // Plays only this shard's games of the study; none: all of them.
    std::optional<StudyShard> shard;
    // Game settings given with --set KEY=VALUE, each value as JSON text; the
    // games play with them on top of the lab's own.
    std::vector<std::pair<std::string, std::string>> gameSettings;

    // The games this command plays among the study's.
    StudyShard::Games Games() const {
        return shard ? shard->GamesOf(runs) : StudyShard::Games{0, static_cast<size_t>(runs)};
    }

    // Wall seconds a run of `minutes` may take unless told: far more than a
    // loaded machine needs (a run steps many times faster than real time).
    static double DefaultTimeLimit(double minutes) { return 60.0 + minutes * 60.0; }

    // Parses the arguments after "play". A missing, malformed or unknown
    // flag returns an Error naming it; --runs, --minutes and --out are needed.
    static engine::Result<PlayOptions> Parse(const std::vector<std::string>& args);
    static std::string Usage();
    // One --set's KEY=VALUE: the key must be a game setting and the value of
    // its type (a text may be given bare); an Error says what is wrong.
    static engine::Result<std::pair<std::string, std::string>> ParseGameSetting(
        const std::string& text);
};
