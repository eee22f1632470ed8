#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "engine/core/CoresAvailable.h"
#include "lab/PlayCommand.h"
#include "lab/PlayRunner.h"

namespace {

// The same games on more jobs: the wall time should fall close to 1/J while J
// is at most the number of cores. Each game is a real headless game process
// with the player model. COIN_LAB_BENCH_RUNS and COIN_LAB_BENCH_MINUTES
// change the load (default 30 games of half a simulated minute).
int Env(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

double oneJobSeconds = 0.0;

void BM_PlayOnJobs(benchmark::State& state) {
    PlayOptions o;
    o.runs = Env("COIN_LAB_BENCH_RUNS", 30);
    o.minutes = Env("COIN_LAB_BENCH_MINUTES", 0) > 0 ? Env("COIN_LAB_BENCH_MINUTES", 0) : 0.5;
    o.seed = 1;
    o.jobs = static_cast<int>(state.range(0));
    o.timeLimit = PlayOptions::DefaultTimeLimit(o.minutes);
    const std::string game = PlayCommand::GameBesideLab();
    int failed = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto runs = PlayRunner(o, game).Run(nullptr);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (const PlayRun& r : runs)
            failed += r.status != "ok";
        state.SetIterationTime(seconds);
    }
    if (o.jobs == 1)
        oneJobSeconds = seconds;
    state.counters["games"] = o.runs;
    state.counters["failed"] = failed;
    state.counters["games_per_s"] = o.runs / seconds;
    if (oneJobSeconds > 0.0)
        state.counters["speedup"] = oneJobSeconds / seconds;
    if (failed > 0)
        state.SkipWithError("some games did not end well");
}

// One job first: the others' speed-up is against it.
BENCHMARK(BM_PlayOnJobs)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(engine::CoresAvailable())
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
