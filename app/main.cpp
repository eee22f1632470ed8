#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/CoinPusherApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = AppOptions::Parse(args);
    if (!parsed) {
        std::fprintf(stderr, "coinpusher: %s\n", parsed.error().message.c_str());
        return 2;
    }
    const AppOptions& options = parsed.value();
    if (options.help) {
        std::fputs(AppOptions::Usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("coinpusher %s\n", COIN_VERSION);
        return 0;
    }
    CoinPusherApp app(options);
    const int code = app.Run();
    // A game turned away never played: it has no figures.
    if (options.stats && code != AppOptions::kExitDataFolderInUse)
        std::printf("%s\n", app.StatsJson().c_str());
    return code;
}
