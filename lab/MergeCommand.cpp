#include "lab/MergeCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "lab/OutputFolder.h"
#include "lab/PlayResults.h"
#include "lab/StudyPart.h"

namespace fs = std::filesystem;

std::string MergeCommand::Usage() {
    return "usage: coinpusher-lab merge OUT PART...\n"
           "  Joins the parts that `play --shard K/N` wrote for every shard of one study\n"
           "  into OUT's data.json, runs.csv, samples.csv and report.html, as a single run\n"
           "  of the study writes them. Parts of another study, damaged or missing are\n"
           "  named and nothing is written.\n";
}

int MergeCommand::Main(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
    if (args.size() < 2) {
        std::fprintf(stderr, "coinpusher-lab merge: needs the output folder and the parts\n%s",
                     Usage().c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const fs::path out = args[0];
    const std::vector<fs::path> paths(args.begin() + 1, args.end());
    engine::Result<nlohmann::json> merged = StudyPart::Merge(paths);
    if (!merged) {
        std::istringstream lines(merged.error().message);
        for (std::string line; std::getline(lines, line);)
            std::fprintf(stderr, "coinpusher-lab merge: %s\n", line.c_str());
        std::fprintf(stderr, "coinpusher-lab merge: nothing written\n");
        return 2;
    }
    if (engine::Status s = OutputFolder::Prepare(out); !s) {
        std::fprintf(stderr, "coinpusher-lab merge: %s: %s\n", out.c_str(),
                     s.error().message.c_str());
        return 2;
    }
    const nlohmann::json& data = merged.value();
    if (engine::Status s = PlayResults::Write(out, data); !s) {
        std::fprintf(stderr, "coinpusher-lab merge: %s; nothing written\n",
                     s.error().message.c_str());
        return PlayResults::kWriteFailed;
    }
    int failed = 0;
    for (const nlohmann::json& r : data["runs"])
        if (r["status"] != "ok") {
            ++failed;
            std::fprintf(stderr, "coinpusher-lab merge: seed %s %s: %s\n", r["seed"].dump().c_str(),
                         r["status"].get<std::string>().c_str(),
                         r.value("reason", std::string()).c_str());
        }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr,
                 "coinpusher-lab merge: %zu games from %zu shards, %d failed, merged in %.1f s; "
                 "data in %s\n",
                 data["runs"].size(), data["shards"].size(), failed, seconds, out.c_str());
    return failed > 0 ? 1 : 0;
}
