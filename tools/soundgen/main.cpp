/*
 * Passes one folder argument to SoundRecipes::WriteAll and reports the outcome as the exit code: 0
 * written, 1 failed, 2 bad arguments.
 */
#include <cstdio>
#include <string>

#include "tools/soundgen/SoundRecipes.h"

// coinpusher-soundgen OUTDIR: writes every game clip into OUTDIR as NAME.wav.
int main(int argc, char** argv) {
    // argc is tested first because argv[1] is null without an argument; `--help` also ends here.
    if (argc != 2 || std::string(argv[1]).empty() || std::string(argv[1]).starts_with("-")) {
        std::fprintf(stderr, "usage: coinpusher-soundgen OUTDIR\n");
        return 2;
    }
    if (auto status = SoundRecipes::WriteAll(argv[1]); !status) {
        std::fprintf(stderr, "coinpusher-soundgen: %s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
