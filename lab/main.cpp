#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "lab/MergeCommand.h"
#include "lab/OddsCommand.h"
#include "lab/PlayCommand.h"
#include "lab/SlurmCommand.h"
#include "lab/SweepCommand.h"

namespace {

struct Command {
    const char* name;
    int (*main)(const std::vector<std::string>& args);
    const char* summary;
};

// One line a command.
constexpr Command kCommands[] = {
    {"play", &PlayCommand::Main, "play seeded headless games with a player model"},
    {"sweep", &SweepCommand::Main, "play the same games for each value of one game setting"},
    {"odds",
     [](const std::vector<std::string>& args) {
         // The lambda captures nothing, so it converts to the plain function pointer in Command.
         return OddsCommand::Main(args, std::cout, std::cerr);
     },
     "draw every random table and compare with the shares it promises"},
    {"merge", &MergeCommand::Main, "join the parts of a study's shards (play --shard K/N)"},
    {"slurm", &SlurmCommand::Main, "write (and submit) a study as a Slurm job array"},
};

void Usage(std::FILE* out) {
    std::fputs("usage: coinpusher-lab COMMAND [options]  (COMMAND --help for its options)\n", out);
    for (const Command& c : kCommands)
        std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        Usage(stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        Usage(stdout);
        return 0;
    }
    for (const Command& c : kCommands)
        if (args[0] == c.name)
            return c.main({args.begin() + 1, args.end()});
    std::fprintf(stderr, "coinpusher-lab: unknown command '%s'\n", args[0].c_str());
    Usage(stderr);
    return 2;
}
