#include <cstdio>
#include <variant>

#include "app/AppOptions.h"
#include "app/CoinPusherApp.h"

int main(int argc, char** argv) {
    auto command = AppOptions::FromCommandLine(argc, argv);
    if (const int* code = std::get_if<int>(&command))
        return *code;
    const AppOptions& options = std::get<AppOptions>(command);
    CoinPusherApp app(options);
    const int code = app.Run();
    // A game turned away never played: it has no figures.
    if (options.stats && code != AppOptions::kExitDataFolderInUse)
        std::printf("%s\n", app.StatsJson().c_str());
    return code;
}
