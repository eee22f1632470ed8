#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "lab/ChildProcess.h"
#include "lab/PlayCommand.h"
#include "lab/PlayResults.h"
#include "lab/StudyPart.h"
#include "lab/TimelineFile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Env(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && std::atof(v) > 0 ? std::atof(v) : fallback;
}

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

fs::path TempDir(const char* name) {
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// A study's parts as its shards write them: `games` games of `samples`
// samples each (one every 10 s of game time), in `shards` files.
std::vector<fs::path> WriteParts(const fs::path& dir, int games, int samples, int shards) {
    std::vector<fs::path> paths;
    for (int k = 1; k <= shards; ++k) {
        const StudyShard shard{k, shards};
        const StudyShard::Games g = shard.GamesOf(games);
        nlohmann::json data = {{"kind", "play"}, {"version", 1}, {"wall_seconds", 100.0}};
        data["settings"] = {
            {"runs", games}, {"minutes", (samples - 1) / 6.0}, {"seed", 1},
            {"jobs", 4},     {"game", "/opt/coinpusher"},      {"time_limit", 1000.0}};
        nlohmann::json runs = nlohmann::json::array();
        for (size_t i = 0; i < g.count; ++i) {
            const uint64_t seed = 1 + g.first + i;
            nlohmann::json list = nlohmann::json::array();
            for (int s = 0; s < samples; ++s) {
                nlohmann::json sample = nlohmann::json::object();
                int f = 0;
                for (const char* field : TimelineFile::kFields)
                    sample[field] = static_cast<int>((seed * 31 + s * 7 + f++) % 997);
                sample["t"] = s * 10.0;
                list.push_back(std::move(sample));
            }
            nlohmann::json final = nlohmann::json::object();
            for (const char* field : {"coins", "cash", "level", "dropped", "won", "lost"})
                final[field] = list.back()[field];
            runs.push_back({{"seed", seed},
                            {"status", "ok"},
                            {"exit_code", 0},
                            {"reason", ""},
                            {"wall_seconds", 12.5},
                            {"last_output", ""},
                            {"samples", std::move(list)},
                            {"ran_out_at", nullptr},
                            {"features", {{"Vo_FeatureWall", 3}}},
                            {"bonus_games", {{"flip_cards", 1}}},
                            {"final", std::move(final)}});
        }
        data["runs"] = std::move(runs);
        const nlohmann::json part = StudyPart::Build(std::move(data), shard, "1-00000000000000aa");
        paths.push_back(dir / shard.PartName());
        std::ofstream(paths.back()) << part.dump();
    }
    return paths;
}

// The merge of 10,000 games' parts (COIN_LAB_BENCH_MERGE_GAMES) of ten
// minutes each (COIN_LAB_BENCH_MERGE_MINUTES): reading, checking and joining
// them and writing the data, both tables and the report.
void BM_MergeParts(benchmark::State& state) {
    const int games = static_cast<int>(Env("COIN_LAB_BENCH_MERGE_GAMES", 10000));
    const int samples = 1 + static_cast<int>(Env("COIN_LAB_BENCH_MERGE_MINUTES", 10) * 6);
    const int shards = static_cast<int>(state.range(0));
    const fs::path dir = TempDir("coin-bench-merge");
    const std::vector<fs::path> parts = WriteParts(dir, games, samples, shards);
    fs::create_directories(dir / "out");
    uintmax_t bytes = 0;
    for (const fs::path& p : parts)
        bytes += fs::file_size(p);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto merged = StudyPart::Merge(parts);
        if (!merged) {
            state.SkipWithError(merged.error().message.c_str());
            break;
        }
        if (engine::Status s = PlayResults::Write(dir / "out", merged.value()); !s) {
            state.SkipWithError(s.error().message.c_str());
            break;
        }
        seconds = Since(t0);
        state.SetIterationTime(seconds);
    }
    state.counters["games"] = games;
    state.counters["parts_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["merge_s"] = seconds;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

BENCHMARK(BM_MergeParts)
    ->Arg(3)
    ->Arg(100)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Runs the lab with `args` to its end; its exit code.
int RunLab(const std::vector<std::string>& args) {
    const std::string lab = fs::path(PlayCommand::GameBesideLab()).parent_path() / "coinpusher-lab";
    auto child = ChildProcess::Start(lab, args);
    if (!child)
        return -1;
    std::optional<ChildProcess::Exit> exit;
    while (!(exit = child.value()->TryWait())) {
        child.value()->ReadOutput();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exit->code.value_or(-1);
}

// A study of real games played whole on J jobs, and in three shards side by
// side on J/3 jobs each and merged: the merged report should come out as the
// slowest shard plus the merge, near the whole run's time.
// COIN_LAB_BENCH_RUNS, COIN_LAB_BENCH_MINUTES and COIN_LAB_BENCH_JOBS change
// the load (default 12 games of half a minute on 3 jobs).
void BM_ThreeShardStudy(benchmark::State& state) {
    const std::string runs = std::to_string(static_cast<int>(Env("COIN_LAB_BENCH_RUNS", 12)));
    const std::string minutes = std::to_string(Env("COIN_LAB_BENCH_MINUTES", 0.5));
    const int jobs = static_cast<int>(Env("COIN_LAB_BENCH_JOBS", 3));
    const std::string shardJobs = std::to_string(std::max(1, jobs / 3));
    const fs::path dir = TempDir("coin-bench-shards");
    const std::vector<std::string> study = {"--runs", runs, "--minutes", minutes, "--seed", "1"};
    auto play = [&](std::vector<std::string> more) {
        std::vector<std::string> a = {"play"};
        a.insert(a.end(), study.begin(), study.end());
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    double slowest = 0.0, merge = 0.0, single = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (RunLab(play({"--jobs", std::to_string(jobs), "--out", (dir / "single").string()})) !=
            0) {
            state.SkipWithError("the single run failed");
            break;
        }
        single = Since(t0);

        t0 = Clock::now();
        std::vector<std::thread> shards;
        std::vector<int> codes(3, -1);
        for (int k = 0; k < 3; ++k)
            shards.emplace_back([&, k] {
                codes[static_cast<size_t>(k)] =
                    RunLab(play({"--jobs", shardJobs, "--shard", std::to_string(k + 1) + "/3",
                                 "--out", (dir / "parts").string()}));
            });
        for (std::thread& t : shards)
            t.join();
        slowest = Since(t0);
        t0 = Clock::now();
        const int merged = RunLab(
            {"merge", (dir / "merged").string(), (dir / "parts/part-1-of-3.json").string(),
             (dir / "parts/part-2-of-3.json").string(), (dir / "parts/part-3-of-3.json").string()});
        merge = Since(t0);
        if (codes != std::vector<int>{0, 0, 0} || merged != 0) {
            state.SkipWithError("a shard or the merge failed");
            break;
        }
        state.SetIterationTime(slowest + merge);
    }
    state.counters["single_s"] = single;
    state.counters["slowest_shard_s"] = slowest;
    state.counters["merge_s"] = merge;
    state.counters["sharded_vs_single"] = single > 0 ? (slowest + merge) / single : 0.0;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

BENCHMARK(BM_ThreeShardStudy)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
