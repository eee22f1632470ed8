#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "lab/PlayOptions.h"

// `coinpusher-lab sweep`: plays the same seeded games once for each value of
// one game setting (a board parameter, say) and puts the studies side by
// side: each value's play data and report in a folder of its own, and
// beside them data.json (kind "sweep"), sweep.csv and report.html with every
// value's figures.
class SweepCommand {
public:
    struct Options {
        std::string param;
        // JSON texts, in the order given.
        std::vector<std::string> values;
        // The play options every value shares (--out the sweep's folder).
        PlayOptions play;
        // Read back a value's study already in its folder instead of
        // playing it again.
        bool reuse = false;
        bool help = false;
    };

    // The arguments after "sweep": --param KEY --values V1,V2,... and the
    // play command's options. An Error naming a missing or bad flag, or a
    // value the setting cannot take.
    static engine::Result<Options> Parse(const std::vector<std::string>& args);
    static std::string Usage();

    // The folder of one value's study inside the sweep's.
    static std::string FolderOf(const std::string& param, const std::string& value);
    // The sweep's data from each value's play data, in the values' order.
    static nlohmann::json Build(const Options& options, const std::vector<nlohmann::json>& studies);
    // Whether `study` (a value's data.json) is the study `play` would play:
    // the same games, game and settings, every game finished.
    static bool SameStudy(const nlohmann::json& study, const PlayOptions& play,
                          const std::string& game);
    // One row a value: the figures that tell the values apart.
    static std::string Csv(const nlohmann::json& sweep);

    // Exit codes as the play command's.
    static int Main(const std::vector<std::string>& args);
};
