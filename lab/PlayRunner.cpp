#include "lab/PlayRunner.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "lab/ChildProcess.h"
#include "lab/LabTempFolder.h"
#include "lab/TimelineFile.h"

namespace fs = std::filesystem;

namespace {

// Of this type because a signal handler writes it while the loop reads it.
volatile std::sig_atomic_t interrupted = 0;

// The games' services ask a closed port on this machine, so every download
// fails at once and alike: a lookup of the real hosts waits on the network
// (seconds at each game's exit when no name server answers, which held the
// games up far more than their play) and whatever arrives differs from run
// to run, while a seed must replay the same game.
constexpr const char* kOfflineSettings =
    R"({"config_base_url": "http://127.0.0.1:9/", "country_url": "http://127.0.0.1:9/country"})";

// The lab's own settings with the study's --set on top.
std::string GameSettingsText(const PlayOptions& options) {
    nlohmann::json settings = nlohmann::json::parse(kOfflineSettings);
    for (const auto& [key, value] : options.gameSettings)
        settings[key] = nlohmann::json::parse(value);
    return settings.dump();
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A game between its start and its reaping; index is its place in the results and dir the
// temporary folder to delete at the end.
struct Active {
    size_t index;
    std::unique_ptr<ChildProcess> process;
    fs::path dir;
    Clock::time_point started;
    bool killed = false;
};

// A file that cannot be opened reads as empty text, which a strict parse then refuses for want of
// a closing line.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string FormatSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", s);
    return buf;
}

}  // namespace

PlayRunner::PlayRunner(PlayOptions options, std::string game)
    : options_(std::move(options)), game_(std::move(game)) {}

void PlayRunner::Interrupt() {
    interrupted = 1;
}

bool PlayRunner::Interrupted() {
    return interrupted != 0;
}

std::vector<std::string> PlayRunner::GameArgs(uint64_t seed, const std::string& dataDir,
                                              const std::string& timeline,
                                              const std::string& settings) const {
    char seconds[32];
    // Half a minute gives "30" and the longest run, 1440 minutes, "86400"; both fit in six digits,
    // so no exponent appears.
    std::snprintf(seconds, sizeof seconds, "%.6g", options_.minutes * 60.0);
    return {"--headless",         "--fixed-dt", "0.0166667",  "--seconds", seconds,      "--seed",
            std::to_string(seed), "--player",   "--timeline", timeline,    "--data-dir", dataDir,
            "--settings",         settings};
}

std::vector<PlayRun> PlayRunner::Run(const std::function<void(const Progress&)>& progress) {
    const StudyShard::Games games = options_.Games();
    const size_t total = games.count;
    // The games' folders, cleared with it even when this process is killed.
    auto folder = LabTempFolder::Create();
    std::vector<PlayRun> runs(total);
    std::vector<bool> finished(total, false);
    std::vector<Active> active;
    Progress p;
    p.total = static_cast<int>(total);
    p.jobs = options_.jobs;
    double endedSeconds = 0.0;
    const Clock::time_point start = Clock::now();
    Clock::time_point lastReport = start;
    size_t next = 0;

    auto report = [&] {
        p.elapsedSeconds = SecondsSince(start);
        double running = 0.0;
        for (const Active& a : active)
            running += SecondsSince(a.started);
        p.runningSeconds = active.empty() ? 0.0 : running / static_cast<double>(active.size());
        lastReport = Clock::now();
        if (progress)
            progress(p);
    };
    auto finish = [&](size_t i) {
        finished[i] = true;
        ++p.done;
        p.failed += runs[i].status != "ok";
        endedSeconds += runs[i].wallSeconds;
        p.gameSeconds = endedSeconds / p.done;
        report();
    };
    auto settle = [&](Active& a, const ChildProcess::Exit& exit) {
        PlayRun& run = runs[a.index];
        run.wallSeconds = SecondsSince(a.started);
        run.lastOutput = a.process->LastOutput();
        run.exitCode = exit.code;
        if (a.killed) {
            run.status = "timed_out";
            run.reason = "killed at the time limit of " + FormatSeconds(options_.timeLimit) + " s";
        } else if (!exit.code) {
            run.status = "crashed";
            run.reason = "ended by signal " + std::to_string(exit.signal) + " (" +
                         strsignal(exit.signal) + ")";
        } else if (*exit.code != 0) {
            run.status = "crashed";
            run.reason = "exit code " + std::to_string(*exit.code);
        } else {
            run.status = "ok";
        }
        const std::string text = ReadWhole(a.dir / "timeline.jsonl");
        const bool strict = run.status == "ok";
        auto timeline = TimelineFile::Parse(text, strict);
        if (!timeline && strict) {
            run.status = "failed";
            run.reason = "its timeline could not be read: " + timeline.error().message;
            timeline = TimelineFile::Parse(text, false);
        }
        if (timeline) {
            run.samples = std::move(timeline.value().samples);
            run.features = std::move(timeline.value().features);
            run.bonusGames = std::move(timeline.value().bonusGames);
            run.ranOutAt = timeline.value().ranOutAt;
        }
        std::error_code ec;
        fs::remove_all(a.dir, ec);
        finish(a.index);
    };

    while (next < total || !active.empty()) {
        if (Interrupted()) {
            std::error_code ec;
            for (Active& a : active) {
                a.process->Kill();
                a.process.reset();
                fs::remove_all(a.dir, ec);
            }
            active.clear();
            break;
        }
        while (active.size() < static_cast<size_t>(options_.jobs) && next < total) {
            const size_t i = next++;
            PlayRun& run = runs[i];
            run.seed = options_.seed + games.first + i;
            std::string pattern =
                folder ? (folder.value()->Path() / "game-XXXXXX").string() : std::string();
            if (!folder || !mkdtemp(pattern.data())) {
                run.status = "failed";
                run.reason = "no data folder for it: " +
                             (folder ? std::string(std::strerror(errno)) : folder.error().message);
                finish(i);
                continue;
            }
            const fs::path dir = pattern;
            std::ofstream(dir / "settings.json") << GameSettingsText(options_);
            auto child = ChildProcess::Start(game_, GameArgs(run.seed, (dir / "data").string(),
                                                             (dir / "timeline.jsonl").string(),
                                                             (dir / "settings.json").string()));
            if (!child) {
                run.status = "failed";
                run.reason = child.error().message;
                std::error_code ec;
                fs::remove_all(dir, ec);
                finish(i);
                continue;
            }
            active.push_back({i, std::move(child).value(), dir, Clock::now()});
        }
        std::vector<pollfd> fds;
        for (const Active& a : active)
            if (a.process->OutputFd() >= 0)
                fds.push_back({a.process->OutputFd(), POLLIN, 0});
        // A child whose output is closed is polled for its end now and then.
        poll(fds.data(), fds.size(), 100);
        for (size_t k = 0; k < active.size();) {
            Active& a = active[k];
            a.process->ReadOutput();
            if (!a.killed && SecondsSince(a.started) > options_.timeLimit) {
                a.process->Kill();
                a.killed = true;
            }
            if (auto exit = a.process->TryWait()) {
                settle(a, *exit);
                active.erase(active.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
            ++k;
        }
        if (SecondsSince(lastReport) >= 1.0)
            report();
    }
    std::vector<PlayRun> out;
    for (size_t i = 0; i < total; ++i)
        if (finished[i])
            out.push_back(std::move(runs[i]));
    return out;
}
