#include "lab/SlurmCommand.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>

#include "lab/ChildProcess.h"
#include "lab/OutputFolder.h"
#include "lab/PlayCommand.h"
#include "lab/PlayResults.h"
#include "lab/StudyShard.h"

#include "engine/core/ParseNumber.h"

namespace fs = std::filesystem;

namespace {

// A word for the shell, whatever it holds.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The shortest text that reads back as the same number, so that every shard
// plays the study the flags gave.
std::string Exact(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// An sbatch option's value: it stands on a "#SBATCH" line, which sbatch does
// not unquote.
bool PlainValue(const std::string& v) {
    if (v.empty())
        return false;
    for (char c : v)
        if (c <= ' ' || c == '\'' || c == '"' || c == '\\' || c == '#')
            return false;
    return true;
}

std::string SbatchLines(const SlurmCommand::Options& o) {
    std::string lines;
    if (!o.partition.empty())
        lines += "#SBATCH --partition=" + o.partition + "\n";
    if (!o.account.empty())
        lines += "#SBATCH --account=" + o.account + "\n";
    return lines;
}

std::string Self() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("coinpusher-lab") : self.string();
}

}  // namespace

std::string SlurmCommand::Usage() {
    return "usage: coinpusher-lab slurm --runs N --minutes M --shards K --out DIR [options]\n"
           "  Writes DIR/slurm/play.sbatch, a job array of K shards of the study (each task\n"
           "  plays `play --shard k/K` on the cores Slurm gives it and writes its part to\n"
           "  DIR/parts), DIR/slurm/merge.sbatch, which joins the parts into DIR once every\n"
           "  shard has ended, and DIR/slurm/submit.sh, which submits both. DIR must be a\n"
           "  folder every node sees, and so must the lab and the game.\n"
           "  --runs, --minutes, --seed, --game, --time-limit, --set  as for play\n"
           "  --shards K          array tasks (1 to the number of games)\n"
           "  --cpus-per-task C   cores of each task, its games at a time (default 4)\n"
           "  --partition P       partition of both jobs\n"
           "  --account A         account of both jobs\n"
           "  --time T            wall-time limit of each shard, as sbatch reads it\n"
           "  --submit            submit them now with sbatch\n";
}

engine::Result<SlurmCommand::Options> SlurmCommand::Parse(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> play;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool given = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--submit") {
            o.submit = true;
        } else if (a == "--jobs" || a == "--shard") {
            return engine::Error{a +
                                 " is not for slurm: each shard plays on the cores Slurm "
                                 "gives it (see --shards and --cpus-per-task)"};
        } else if (a == "--shards") {
            if (!given || !engine::ParseNumber(args[i + 1], o.shards) || o.shards < 1 ||
                o.shards > 100000)
                return engine::Error{"--shards needs a whole number from 1 to 100000, got '" +
                                     (given ? args[i + 1] : std::string()) + "'"};
            ++i;
        } else if (a == "--cpus-per-task") {
            if (!given || !engine::ParseNumber(args[i + 1], o.cpusPerTask) || o.cpusPerTask < 1 ||
                o.cpusPerTask > 1024)
                return engine::Error{"--cpus-per-task needs a whole number from 1 to 1024, got '" +
                                     (given ? args[i + 1] : std::string()) + "'"};
            ++i;
        } else if (a == "--partition" || a == "--account" || a == "--time") {
            if (!given || !PlainValue(args[i + 1]))
                return engine::Error{a + " needs a value without spaces or quotes"};
            (a == "--partition" ? o.partition : a == "--account" ? o.account : o.time) = args[++i];
        } else {
            play.push_back(a);
        }
    }
    if (o.help)
        return o;
    auto parsed = PlayOptions::Parse(play);
    if (!parsed)
        return parsed.error();
    o.play = std::move(parsed).value();
    if (o.shards == 0)
        return engine::Error{"--shards is needed (see --help)"};
    if (o.shards > o.play.runs)
        return engine::Error{"--shards " + std::to_string(o.shards) + " is more than the " +
                             std::to_string(o.play.runs) + " games"};
    return o;
}

std::string SlurmCommand::PlayScript(const Options& o, const std::string& lab,
                                     const std::string& game, const fs::path& out) {
    const std::string n = std::to_string(o.shards);
    std::string s =
        "#!/bin/bash\n"
        "# The shards of a balance-lab study, one array task each (written by\n"
        "# coinpusher-lab slurm); merge.sbatch joins their parts.\n"
        "#SBATCH --job-name=coinpusher-lab-play\n"
        "#SBATCH --array=1-" +
        n + "\n#SBATCH --cpus-per-task=" + std::to_string(o.cpusPerTask) +
        "\n#SBATCH --output=" + (out / "logs" / "shard-%a.out").string() + "\n";
    s += SbatchLines(o);
    if (!o.time.empty())
        s += "#SBATCH --time=" + o.time + "\n";
    s += "set -u\n"
         "# The games' own folders stay on the node, in a folder of this task's own.\n"
         "task_tmp=$(mktemp -d \"${TMPDIR:-/tmp}/coinpusher-lab-shard-XXXXXX\") || exit 1\n"
         "trap 'rm -rf \"$task_tmp\"' EXIT\n"
         "trap 'exit 143' TERM INT\n"
         "export TMPDIR=\"$task_tmp\"\n";
    s += Quote(lab) + " play --runs " + std::to_string(o.play.runs) + " --minutes " +
         Exact(o.play.minutes) + " --seed " + std::to_string(o.play.seed) + " --time-limit " +
         Exact(o.play.timeLimit) + " --game " + Quote(game);
    // Every shard plays with the study's settings, so that the merge finds one study.
    for (const auto& [key, value] : o.play.gameSettings)
        s += " --set " + Quote(key + "=" + value);
    s += " \\\n    --jobs \"${SLURM_CPUS_PER_TASK:-1}\" --shard \"${SLURM_ARRAY_TASK_ID}/" + n +
         "\" --out " + Quote((out / "parts").string()) + "\n";
    return s;
}

std::string SlurmCommand::MergeScript(const Options& o, const std::string& lab,
                                      const fs::path& out) {
    const std::string n = std::to_string(o.shards);
    const std::string parts = Quote((out / "parts").string());
    const std::string logs = Quote((out / "logs").string());
    std::string s =
        "#!/bin/bash\n"
        "# Joins the parts of the study's shards once they have all ended (written by\n"
        "# coinpusher-lab slurm).\n"
        "#SBATCH --job-name=coinpusher-lab-merge\n"
        "#SBATCH --cpus-per-task=1\n"
        "#SBATCH --output=" +
        (out / "logs" / "merge.out").string() + "\n";
    s += SbatchLines(o);
    s += "set -u\n"
         "parts=()\n"
         "for k in $(seq 1 " +
         n + "); do parts+=(" + parts + "/part-$k-of-" + n + ".json); done\n" + Quote(lab) +
         " merge " + Quote(out.string()) +
         " \"${parts[@]}\"\n"
         "status=$?\n"
         "# A shard that wrote no part failed or ran out of time: its log says which.\n"
         "for k in $(seq 1 " +
         n + "); do\n  if [ ! -f " + parts + "/part-$k-of-" + n +
         ".json ]; then\n"
         "    echo \"shard $k/" +
         n + " wrote no part; the end of its log:\"\n    tail -n 5 " + logs +
         "/shard-$k.out 2>/dev/null\n  fi\ndone\nexit \"$status\"\n";
    return s;
}

std::string SlurmCommand::SubmitScript(const fs::path& out) {
    const std::string dir = (out / "slurm").string();
    return "#!/bin/sh\n"
           "# Submits the study's shards and, after they have all ended, its merge.\n"
           "set -e\n"
           "play=$(sbatch --parsable " +
           Quote(dir + "/play.sbatch") +
           ")\n"
           "play=${play%%;*}\n"
           "merge=$(sbatch --parsable --dependency=afterany:\"$play\" " +
           Quote(dir + "/merge.sbatch") +
           ")\n"
           "merge=${merge%%;*}\n"
           "echo \"submitted the shards as job $play and the merge as job $merge; the data goes "
           "to \"" +
           Quote(out.string()) + "\n";
}

int SlurmCommand::Main(const std::vector<std::string>& args) {
    auto parsed = Parse(args);
    if (!parsed) {
        std::fprintf(stderr, "coinpusher-lab slurm: %s\n", parsed.error().message.c_str());
        return 2;
    }
    const Options& o = parsed.value();
    if (o.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    std::error_code ec;
    const std::string game =
        fs::absolute(o.play.game.empty() ? PlayCommand::GameBesideLab() : o.play.game, ec)
            .lexically_normal()
            .string();
    if (engine::Status g = PlayCommand::CheckGame(game); !g) {
        std::fprintf(stderr, "coinpusher-lab slurm: %s\n", g.error().message.c_str());
        return 2;
    }
    const fs::path out = fs::absolute(o.play.out, ec).lexically_normal();
    if (!PlainValue(out.string())) {
        std::fprintf(stderr,
                     "coinpusher-lab slurm: --out %s: sbatch takes its log folder unquoted; "
                     "choose a folder without spaces or quotes\n",
                     out.c_str());
        return 2;
    }
    for (const char* sub : {"", "parts", "logs", "slurm"})
        if (engine::Status s = OutputFolder::Prepare(out / sub); !s) {
            std::fprintf(stderr, "coinpusher-lab slurm: --out: %s\n", s.error().message.c_str());
            return 2;
        }
    for (const auto& e : fs::directory_iterator(out / "parts", ec)) {
        StudyShard any;
        if (StudyShard::FromPartName(e.path().filename().string(), any)) {
            std::fprintf(stderr,
                         "coinpusher-lab slurm: %s holds parts of an earlier study (%s); "
                         "choose another --out or remove them\n",
                         (out / "parts").c_str(), e.path().filename().c_str());
            return 2;
        }
    }
    const std::string lab = Self();
    const fs::path dir = out / "slurm";
    if (engine::Status s =
            OutputFolder::WriteAll(dir, {{"play.sbatch", PlayScript(o, lab, game, out)},
                                         {"merge.sbatch", MergeScript(o, lab, out)},
                                         {"submit.sh", SubmitScript(out)}});
        !s) {
        std::fprintf(stderr, "coinpusher-lab slurm: %s\n", s.error().message.c_str());
        return PlayResults::kWriteFailed;
    }
    ::chmod((dir / "submit.sh").c_str(), 0755);
    if (!o.submit) {
        std::printf(
            "coinpusher-lab slurm: wrote %s/play.sbatch, merge.sbatch and submit.sh; "
            "submit them with %s/submit.sh\n",
            dir.c_str(), dir.c_str());
        return 0;
    }
    auto child = ChildProcess::Start("/bin/sh", {(dir / "submit.sh").string()});
    if (!child) {
        std::fprintf(stderr, "coinpusher-lab slurm: %s\n", child.error().message.c_str());
        return 1;
    }
    std::optional<ChildProcess::Exit> exit;
    while (!(exit = child.value()->TryWait())) {
        pollfd fd{child.value()->OutputFd(), POLLIN, 0};
        ::poll(&fd, fd.fd >= 0 ? 1 : 0, 100);
        child.value()->ReadOutput();
    }
    const std::string said = child.value()->LastOutput();
    if (!exit->code || *exit->code != 0) {
        std::fprintf(stderr, "coinpusher-lab slurm: sbatch refused the study:\n%s", said.c_str());
        return 1;
    }
    std::printf("coinpusher-lab slurm: %s", said.c_str());
    return 0;
}
