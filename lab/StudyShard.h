#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Result.h"

// Shard K of N of a study: the K-th of N nearly equal runs of consecutive
// games. Game i of the study keeps seed S+i whichever shard plays it, so the
// shards together play exactly the games of the whole study.
struct StudyShard {
    int index = 1;
    int count = 1;

    struct Games {
        size_t first = 0;
        size_t count = 0;
    };
    // The games of this shard among a study's `runs`; shards differ by one
    // game at most.
    Games GamesOf(int runs) const;
    // "shard 2/3 (seeds 5 to 8)" for a study of `runs` games from `seed`.
    std::string Describe(uint64_t seed, int runs) const;
    // The name of the file its part of the data goes to: part-K-of-N.json.
    std::string PartName() const;

    // Reads "K/N" (1 <= K <= N <= 100000); the error says what is wrong.
    [[nodiscard]] static engine::Result<StudyShard> Parse(const std::string& text);
    // Reads a part's file name back; false when it is not one.
    static bool FromPartName(const std::string& name, StudyShard& out);
};
