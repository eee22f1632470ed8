#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "../../tests/engine/render/XvfbServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Resident memory of the real game over a long autoplay: the game is run as
// a child process and its /proc status is sampled once a second of wall time.
//
// COIN_MEMORY_BENCH_SECONDS  simulated seconds to play (default 600)
// COIN_MEMORY_BENCH_TIMEOUT  wall seconds before the child is killed
//                            (default ten times the simulated length)
// COIN_MEMORY_BENCH_CSV      if set, each run's samples are written to
//                            <value>-<mode>.csv
// COIN_PUSHER_BINARY         the game executable (default: coinpusher next
//                            to this benchmark's executable)

constexpr double kWarmUpSeconds = 60.0;

struct Sample {
    double wallS = 0.0;
    double rssMb = 0.0;
    double anonMb = 0.0;
    double hwmMb = 0.0;
};

struct GameRun {
    std::string error;  // empty when the game ran and exited with code 0
    std::vector<Sample> samples;
    double wallS = 0.0;
    double maxRssMb = 0.0;  // from the kernel's accounting at exit
    std::string out;
};

std::optional<double> EnvSeconds(const char* name, double fallback, std::string& error) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v > 0.0)) {
        error = std::string(name) + " must be a positive number of seconds, not \"" + text + "\"";
        return std::nullopt;
    }
    return v;
}

std::string GameBinary() {
    if (const char* path = std::getenv("COIN_PUSHER_BINARY"); path && *path)
        return path;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("coinpusher") : (self.parent_path() / "coinpusher").string();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// VmRSS, RssAnon and VmHWM of a live process; false once it has exited
// (a zombie's status has no memory lines).
bool SampleStatus(pid_t pid, Sample& sample) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool sawRss = false;
    auto kbToMb = [](const std::string& l) {
        return std::strtod(l.c_str() + l.find(':') + 1, nullptr) / 1024.0;
    };
    while (std::getline(f, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            sample.rssMb = kbToMb(line);
            sawRss = true;
        } else if (line.rfind("RssAnon:", 0) == 0) {
            sample.anonMb = kbToMb(line);
        } else if (line.rfind("VmHWM:", 0) == 0) {
            sample.hwmMb = kbToMb(line);
        }
    }
    return sawRss;
}

// Runs the game with `args` in a fresh data directory, sampling it every
// second until it exits or `timeoutS` of wall time have passed.
GameRun RunGame(std::vector<std::string> args, double timeoutS) {
    GameRun run;
    const std::string binary = GameBinary();
    if (::access(binary.c_str(), X_OK) != 0) {
        run.error = "game binary not found at " + binary +
                    " (build the coinpusher target or set COIN_PUSHER_BINARY)";
        return run;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("coinpusher-memory-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    args.insert(args.begin(), binary);
    args.push_back("--data-dir");
    args.push_back((dir / "data").string());
    const fs::path outPath = dir / "stdout.txt";
    const fs::path errPath = dir / "stderr.txt";

    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!std::freopen(outPath.c_str(), "w", stdout) ||
            !std::freopen(errPath.c_str(), "w", stderr))
            ::_exit(126);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child < 0) {
        run.error = "fork failed";
        fs::remove_all(dir);
        return run;
    }

    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    int status = 0;
    rusage usage{};
    bool exited = false;
    double nextSample = 0.0;
    while (!exited) {
        if (::wait4(child, &status, WNOHANG, &usage) == child) {
            exited = true;
            break;
        }
        const double now = elapsed();
        if (now >= timeoutS) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            run.error = "the game was still running after " +
                        std::to_string(static_cast<long>(timeoutS)) +
                        " s of wall time (raise COIN_MEMORY_BENCH_TIMEOUT)";
            break;
        }
        if (now >= nextSample) {
            Sample s;
            s.wallS = now;
            if (SampleStatus(child, s))
                run.samples.push_back(s);
            nextSample += 1.0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.wallS = elapsed();
    run.maxRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.out = ReadAll(outPath);
    if (exited && run.error.empty()) {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::string err = ReadAll(errPath);
            if (err.size() > 600)
                err = "..." + err.substr(err.size() - 600);
            run.error = WIFEXITED(status)
                            ? "the game exited with code " + std::to_string(WEXITSTATUS(status))
                            : "the game died of signal " + std::to_string(WTERMSIG(status));
            if (!err.empty())
                run.error += ": " + err;
        }
    }
    fs::remove_all(dir);
    return run;
}

// The last stdout line that is a JSON object: --stats prints it at exit.
nlohmann::json StatsOf(const std::string& out) {
    std::istringstream lines(out);
    std::string line;
    nlohmann::json stats;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() != '{')
            continue;
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object())
            stats = std::move(parsed);
    }
    return stats;
}

// Least-squares slope of y over x; 0 with fewer than two distinct x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size();
    if (n < 2)
        return 0.0;
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    return sxx > 0 ? sxy / sxx : 0.0;
}

void WriteCsv(const std::string& mode, const GameRun& run, double simSeconds) {
    const char* prefix = std::getenv("COIN_MEMORY_BENCH_CSV");
    if (!prefix || !*prefix)
        return;
    std::ofstream f(std::string(prefix) + "-" + mode + ".csv");
    f << "wall_s,sim_s_est,rss_mb,anon_mb,hwm_mb\n";
    for (const Sample& s : run.samples)
        f << s.wallS << ',' << s.wallS / run.wallS * simSeconds << ',' << s.rssMb << ',' << s.anonMb
          << ',' << s.hwmMb << '\n';
}

// Plays the board for the configured length and reports its memory.
// The child's simulated clock is not visible from outside, so a sample's
// simulated time is estimated from its share of the whole run's wall time;
// at a fixed step the game advances at a near-steady rate once started.
void PlayAndMeasure(benchmark::State& state, const std::string& mode, bool headless) {
    std::string error;
    const std::optional<double> seconds = EnvSeconds("COIN_MEMORY_BENCH_SECONDS", 600.0, error);
    if (!seconds) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::optional<double> timeout =
        EnvSeconds("COIN_MEMORY_BENCH_TIMEOUT", std::max(600.0, 10.0 * *seconds), error);
    if (!timeout) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!headless && !rendertest::XvfbServer::Shared().Start()) {
        state.SkipWithError("no X server: Xvfb could not start (is it installed?)");
        return;
    }
    std::ostringstream length;
    length << *seconds;
    std::vector<std::string> args = {"--autoplay", "--fixed-dt", "0.0166667", "--seed",
                                     "7",          "--coins",    "1000",      "--stats",
                                     "--seconds",  length.str()};
    if (headless)
        args.push_back("--headless");
    else
        args.insert(args.end(), {"--window-size", "540x960"});

    GameRun run;
    for (auto _ : state)
        run = RunGame(args, *timeout);
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    if (run.samples.empty()) {
        state.SkipWithError("the game exited before its memory could be sampled");
        return;
    }
    const nlohmann::json stats = StatsOf(run.out);
    if (!stats.is_object()) {
        state.SkipWithError("the game printed no --stats JSON");
        return;
    }
    WriteCsv(mode, run, *seconds);

    const double warmUp = std::min(kWarmUpSeconds, *seconds / 2.0);
    auto simOf = [&](const Sample& s) { return s.wallS / run.wallS * *seconds; };
    const Sample* warm = &run.samples.back();
    for (const Sample& s : run.samples)
        if (simOf(s) >= warmUp) {
            warm = &s;
            break;
        }
    double peak = run.maxRssMb;
    std::vector<double> minutes, rss, anon;
    for (const Sample& s : run.samples) {
        peak = std::max({peak, s.rssMb, s.hwmMb});
        if (simOf(s) >= *seconds / 2.0) {
            minutes.push_back(simOf(s) / 60.0);
            rss.push_back(s.rssMb);
            anon.push_back(s.anonMb);
        }
    }
    const double frames = stats.value("frames", 0.0);
    state.counters["sim_s"] = *seconds;
    state.counters["wall_s"] = run.wallS;
    state.counters["samples"] = static_cast<double>(run.samples.size());
    state.counters["rss_start_mb"] = warm->rssMb;
    state.counters["rss_end_mb"] = run.samples.back().rssMb;
    state.counters["rss_peak_mb"] = peak;
    state.counters["anon_end_mb"] = run.samples.back().anonMb;
    state.counters["growth_mb_per_min"] = Slope(minutes, rss);
    state.counters["anon_growth_mb_per_min"] = Slope(minutes, anon);
    state.counters["frames"] = frames;
    state.counters["fps"] = run.wallS > 0 ? frames / run.wallS : 0.0;
    state.counters["pieces_on_tray"] = stats.value("pieces_on_tray", 0.0);
}

void BM_AutoplayMemoryWindowed(benchmark::State& state) {
    PlayAndMeasure(state, "windowed", false);
}
BENCHMARK(BM_AutoplayMemoryWindowed)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_AutoplayMemoryHeadless(benchmark::State& state) {
    PlayAndMeasure(state, "headless", true);
}
BENCHMARK(BM_AutoplayMemoryHeadless)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
