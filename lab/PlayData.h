#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "lab/PlayOptions.h"
#include "lab/PlayRunner.h"

// The play command's results as the report reads them: data.json (kind
// "play", version 1) and, from it, runs.csv and samples.csv.
class PlayData {
public:
    static nlohmann::json Build(const PlayOptions& options, const std::string& game,
                                double wallSeconds, const std::vector<PlayRun>& runs);
    // One row a run: seed, status, exit code, wall seconds, when it ran out,
    // the final balances and counts, and won / dropped (empty when nothing
    // was dropped).
    static std::string RunsCsv(const nlohmann::json& data);
    // One row a sample, with its run's seed first.
    static std::string SamplesCsv(const nlohmann::json& data);
};
