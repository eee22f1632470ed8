#include <cstdio>
#include <optional>
#include <string>

#include "tools/soundgen/SoundRecipes.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: coinpusher-soundgen [--format wav|ogg] OUTDIR\n");
    return 2;
}

}  // namespace

// coinpusher-soundgen [--format wav|ogg] OUTDIR: writes every game clip into
// OUTDIR as NAME.wav (the default) or NAME.ogg.
int main(int argc, char** argv) {
    SoundRecipes::Format format = SoundRecipes::Format::kWav;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--format") {
            if (i + 1 >= argc)
                return Usage();
            const std::optional<SoundRecipes::Format> parsed = SoundRecipes::ParseFormat(argv[++i]);
            if (!parsed) {
                std::fprintf(stderr, "coinpusher-soundgen: unknown format %s (wav or ogg)\n",
                             argv[i]);
                return 2;
            }
            format = *parsed;
        } else if (arg.empty() || arg.starts_with("-") || !dir.empty()) {
            return Usage();
        } else {
            dir = arg;
        }
    }
    if (dir.empty())
        return Usage();
    if (auto status = SoundRecipes::WriteAll(dir, format); !status) {
        std::fprintf(stderr, "coinpusher-soundgen: %s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
