/*
 * Runs the play command from its arguments to its exit code. Main parses the options, checks the
 * game and the output folder, lets PlayRunner play the games while a ProgressBar draws on standard
 * error, then builds one JSON document that both PlayData and LabReport write from. The cheap
 * checks come first so that a bad setup costs no play time. Signals reach the runner through a
 * flag it shares with this code.
 */
#include "lab/PlayCommand.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "lab/LabReport.h"
#include "lab/OutputFolder.h"
#include "lab/PlayData.h"
#include "lab/PlayOptions.h"
#include "lab/PlayRunner.h"
#include "lab/ProgressBar.h"

namespace fs = std::filesystem;

namespace {

// A handler may do very little, so it just sets the flag; Run notices it and cleans up in normal
// code.
void OnSignal(int) {
    PlayRunner::Interrupt();
}

}  // namespace

std::string PlayCommand::GameBesideLab() {
    std::error_code ec;
    // The link names the running executable itself, so the result depends on neither the current
    // folder nor how the lab was called. If it cannot be read, the bare name is left for Main's
    // access check.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("coinpusher") : (self.parent_path() / "coinpusher").string();
}

int PlayCommand::Main(const std::vector<std::string>& args) {
    auto parsed = PlayOptions::Parse(args);
    if (!parsed) {
        std::fprintf(stderr, "coinpusher-lab play: %s\n", parsed.error().message.c_str());
        return 2;
    }
    PlayOptions options = std::move(parsed).value();
    if (options.help) {
        std::fputs(PlayOptions::Usage().c_str(), stdout);
        return 0;
    }
    const std::string game = options.game.empty() ? GameBesideLab() : options.game;
    if (::access(game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "coinpusher-lab play: no game to run at %s (see --game)\n",
                     game.c_str());
        return 2;
    }
    if (engine::Status out = OutputFolder::Prepare(options.out); !out) {
        std::fprintf(stderr, "coinpusher-lab play: --out: %s\n", out.error().message.c_str());
        return 2;
    }
    // Installed after the checks, so until here a signal still ends the lab at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    ProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0);
    PlayRunner runner(options, game);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<PlayRun> runs =
        runner.Run([&bar](const PlayRunner::Progress& p) { bar.Show(p); });
    bar.Finish();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Asked after Run returns, so a signal that lands as the last game ends also drops the
    // results.
    if (PlayRunner::Interrupted()) {
        std::fprintf(stderr, "coinpusher-lab play: interrupted; nothing written\n");
        return 130;
    }
    const nlohmann::json data = PlayData::Build(options, game, wall, runs);
    if (engine::Status written = PlayData::Write(options.out, data); !written) {
        std::fprintf(stderr, "coinpusher-lab play: %s\n", written.error().message.c_str());
        return 1;
    }
    if (engine::Status report = LabReport::Write(options.out, data); !report) {
        std::fprintf(stderr, "coinpusher-lab play: %s\n", report.error().message.c_str());
        return 1;
    }
    // Counted once the files are written, so an exit code of 1 from here still leaves full data
    // behind.
    int failed = 0;
    for (const PlayRun& r : runs)
        if (r.status != "ok") {
            ++failed;
            std::fprintf(stderr, "coinpusher-lab play: seed %llu %s: %s\n",
                         static_cast<unsigned long long>(r.seed), r.status.c_str(),
                         r.reason.c_str());
        }
    std::fprintf(stderr, "coinpusher-lab play: %zu games, %d failed, in %.1f s; data in %s\n",
                 runs.size(), failed, wall, options.out.c_str());
    return failed > 0 ? 1 : 0;
}
