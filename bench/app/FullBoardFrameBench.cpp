#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// A headless game frame on a full board: the real game lays 500 more coins on the tray and
// plays two minutes of autoplay at 300 frames a second of game time (the rate the game asks
// for), so a frame that steps the physics must fit in 3.33 ms. Both resting models, side by
// side. Frames are timed by the wall clock and by the main thread's CPU clock; on a shared
// machine the wall clock also counts the time the game waited for a core.
//
// COIN_PUSHER_BINARY  the game executable (default: coinpusher next to this benchmark)

constexpr double kFrameBudgetMs = 1000.0 / 300.0;

std::string GameBinary() {
    if (const char* path = std::getenv("COIN_PUSHER_BINARY"); path && *path)
        return path;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("coinpusher") : (self.parent_path() / "coinpusher").string();
}

void RunFullBoard(benchmark::State& state, const char* boardPhysics) {
    const std::string binary = GameBinary();
    if (::access(binary.c_str(), X_OK) != 0) {
        state.SkipWithError(("game binary not found at " + binary).c_str());
        return;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("cp-fullboard-" + std::to_string(::getpid()) + boardPhysics);
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path settings = dir / "settings.json";
        std::ofstream(settings) << "{\"board_physics\": \"" << boardPhysics << "\"}";
        const std::string cmd = binary +
                                " --headless --fill 500 --autoplay --stats --seed 3 "
                                "--fixed-dt 0.0033333 --seconds 120 --settings " +
                                settings.string() + " --data-dir " + dir.string() + " 2>/dev/null";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            std::array<char, 4096> buf{};
            std::size_t n;
            while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
                out.append(buf.data(), n);
            pclose(p);
        }
        const auto stats = nlohmann::json::parse(out, nullptr, false);
        if (!stats.is_object()) {
            state.SkipWithError("the game printed no figures");
            break;
        }
        const auto& frame = stats["frame_ms"];
        const auto& step = stats["physics_step_ms"];
        state.counters["frame_median_ms"] = frame["median"].get<double>();
        state.counters["frame_mean_ms"] = frame["mean"].get<double>();
        state.counters["frame_p99_ms"] = frame["p99"].get<double>();
        state.counters["frame_p99_x_budget"] = frame["p99"].get<double>() / kFrameBudgetMs;
        const auto& cpu = stats["frame_cpu_ms"];
        state.counters["frame_cpu_median_ms"] = cpu["median"].get<double>();
        state.counters["frame_cpu_mean_ms"] = cpu["mean"].get<double>();
        state.counters["frame_cpu_p99_ms"] = cpu["p99"].get<double>();
        state.counters["frame_cpu_p99_x_budget"] = cpu["p99"].get<double>() / kFrameBudgetMs;
        state.counters["step_median_ms"] = step["median"].get<double>();
        state.counters["step_mean_ms"] = step["mean"].get<double>();
        state.counters["step_p99_ms"] = step["p99"].get<double>();
        state.counters["pieces_end"] = stats["pieces_on_tray"].get<double>();
    }
    fs::remove_all(dir);
}

void BM_FullBoardFrame(benchmark::State& state) {
    RunFullBoard(state, "per_piece");
}
void BM_FullBoardFrameClassic(benchmark::State& state) {
    RunFullBoard(state, "classic");
}

}  // namespace

BENCHMARK(BM_FullBoardFrame)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FullBoardFrameClassic)->Iterations(1)->Unit(benchmark::kSecond);
