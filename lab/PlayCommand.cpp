#include "lab/PlayCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "lab/LabReport.h"
#include "lab/OutputFolder.h"
#include "lab/PlayData.h"
#include "lab/PlayOptions.h"
#include "lab/PlayResults.h"
#include "lab/PlayRunner.h"
#include "lab/ProgressBar.h"
#include "lab/StudyPart.h"

namespace fs = std::filesystem;

namespace {

// A handler may do very little, so it just sets the flag; Run notices it and cleans up in normal
// code.
void OnSignal(int) {
    PlayRunner::Interrupt();
}

// The study's results, or the shard's part of them, into the output folder:
// 0, or the exit code of a write that failed (said why).
int WriteResults(const PlayOptions& options, const std::string& game, double wall,
                 const std::vector<PlayRun>& runs) {
    nlohmann::json data = PlayData::Build(options, game, wall, runs);
    engine::Status written = engine::Status::Ok();
    if (!options.shard) {
        written = PlayResults::Write(options.out, data);
    } else if (auto build = StudyPart::GameBuild(game); !build) {
        written = build.error();
    } else {
        written = OutputFolder::WriteAll(
            options.out,
            {{options.shard->PartName(),
              StudyPart::Build(std::move(data), *options.shard, build.value()).dump()}});
    }
    if (written)
        return 0;
    std::fprintf(stderr, "coinpusher-lab play: %s; nothing written\n",
                 written.error().message.c_str());
    return PlayResults::kWriteFailed;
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

engine::Status PlayCommand::CheckGame(const std::string& game) {
    struct stat st {};
    std::string why;
    if (::stat(game.c_str(), &st) != 0)
        why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        why = "it is a folder";
    else if (!S_ISREG(st.st_mode) || ::access(game.c_str(), X_OK) != 0)
        why = "it is not executable";
    if (why.empty())
        return engine::Status::Ok();
    return engine::Error{"no game to run at " + game + ": " + why + " (see --game)"};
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
    if (engine::Status g = CheckGame(game); !g) {
        std::fprintf(stderr, "coinpusher-lab play: %s\n", g.error().message.c_str());
        return 2;
    }
    if (engine::Status out = OutputFolder::Prepare(options.out); !out) {
        std::fprintf(stderr, "coinpusher-lab play: --out: %s\n", out.error().message.c_str());
        return 2;
    }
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
    if (PlayRunner::Interrupted()) {
        std::fprintf(stderr, "coinpusher-lab play: interrupted; nothing written\n");
        return 130;
    }
    if (int code = WriteResults(options, game, wall, runs); code != 0)
        return code;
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
