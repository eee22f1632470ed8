#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "lab/StudyShard.h"

// A shard's part of a study's play data, and the join of a study's parts into
// the data a single run of the whole study writes.
//
// A part is the play data of the shard's games (kind "play-part") with
// "shard" (index, count, first and last seed, jobs, wall seconds, host) and
// "game_build", which tells builds of the game apart wherever they lie.
class StudyPart {
public:
    static nlohmann::json Build(nlohmann::json shardData, const StudyShard& shard,
                                const std::string& gameBuild);
    // The build of the game at `path`: its size and a hash of its bytes.
    [[nodiscard]] static engine::Result<std::string> GameBuild(const std::string& path);

    // Joins the parts at `paths` (any order) into play data whose runs are
    // the whole study's in seed order, as a single run writes them, with
    // "shards" listing the parts. Refused, with one line for each fault: a
    // file missing, unreadable or damaged, a part of another study (other
    // settings, build or shard count), a shard given twice, a shard missing
    // (named with its seeds).
    [[nodiscard]] static engine::Result<nlohmann::json> Merge(
        const std::vector<std::filesystem::path>& paths);
};
