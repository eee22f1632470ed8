#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "lab/PlayOptions.h"

// `coinpusher-lab slurm`: a study as a Slurm job array of shards with a
// merge job that waits for them all. Writes OUT/slurm/play.sbatch (one array
// task a shard: `play --shard K/N` on the task's cores, with its games'
// folders in a temporary folder of the task's own, writing its part to
// OUT/parts), OUT/slurm/merge.sbatch (`merge` of every part into OUT, after
// the shards however they ended; a shard that wrote no part is named with
// its seeds and the end of its log) and OUT/slurm/submit.sh, which submits
// both; --submit runs it. OUT must be on a folder every node sees.
class SlurmCommand {
public:
    struct Options {
        PlayOptions play;
        int shards = 0;
        int cpusPerTask = 4;
        std::string partition;
        std::string account;
        std::string time;
        bool submit = false;
        bool help = false;
    };

    // The arguments after "slurm"; the error names the bad flag.
    [[nodiscard]] static engine::Result<Options> Parse(const std::vector<std::string>& args);
    static std::string Usage();

    // The three scripts' texts for a study whose lab, game and output folder
    // are `lab`, `game` and `out` (absolute).
    static std::string PlayScript(const Options& o, const std::string& lab, const std::string& game,
                                  const std::filesystem::path& out);
    static std::string MergeScript(const Options& o, const std::string& lab,
                                   const std::filesystem::path& out);
    static std::string SubmitScript(const std::filesystem::path& out);

    // Returns 0 when written (and submitted, with --submit), 1 when sbatch
    // refused, 2 for a bad flag, game or output folder, 3 when the scripts
    // could not be written.
    static int Main(const std::vector<std::string>& args);
};
