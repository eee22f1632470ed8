#include <benchmark/benchmark.h>

#include "game/rules/OddsTables.h"
#include "lab/OddsCommand.h"

// `coinpusher-lab odds --draws 1000000`: a million draws from every table
// through the game's own draw functions, and their comparison (no files).
static void BM_OddsMillionDrawsPerTable(benchmark::State& state) {
    const auto tables = OddsTables::All();
    OddsCommand::Options options;
    options.draws = state.range(0);
    for (auto _ : state) {
        const auto report = OddsCommand::Check(tables, options);
        benchmark::DoNotOptimize(report.tables.data());
    }
    state.counters["tables"] = static_cast<double>(tables.size());
}
BENCHMARK(BM_OddsMillionDrawsPerTable)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);
