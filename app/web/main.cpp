// The game in the browser: the page calls one frame at a time, so the loop
// of CoinPusherApp::Run is handed to the browser's animation frames.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "app/AppOptions.h"
#include "app/CoinPusherApp.h"
#include "app/UiDump.h"
#include "engine/core/Log.h"
#include "engine/device/SafeArea.h"
#include "engine/device/detail/PageSafeArea.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"

namespace {

struct Game {
    AppOptions options;
    CoinPusherApp app;
};
Game* game = nullptr;

void End() {
    emscripten_cancel_main_loop();
    const int code = game->app.Finish();
    if (game->options.stats)
        std::printf("%s\n", game->app.StatsJson().c_str());
    if (engine::Status s = engine::Storage::Prefs().Flush(); !s)
        std::fprintf(stderr, "coinpusher: %s\n", s.error().message.c_str());
    std::fflush(stdout);
    emscripten_force_exit(code);
}

// The page's notches and rounded corners, for the layout. A turned phone
// moves them, so they are measured again every half second.
void TakePageSafeArea() {
    const engine::detail::PageInsets safe = engine::detail::PageSafeArea();
    engine::SafeArea::SetInsets({safe.left, safe.top, safe.right, safe.bottom});
}

void OneFrame(void*) {
    if (!game->app.Frame()) {
        End();
        return;
    }
    static int frames = 0;
    if (++frames % 30 == 0)
        TakePageSafeArea();
    // The game asks for no vertical sync, which would make emscripten call
    // frames from timeouts as fast as it can; the display's frames pace it.
    int mode = 0, value = 0;
    emscripten_get_main_loop_timing(&mode, &value);
    if (mode != EM_TIMING_RAF || value != 1)
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

}  // namespace

// For the page's tests: the --stats object and the interface as UiDump
// describes it, as JSON text (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* coin_stats_json() {
    static std::string text;
    text = game ? game->app.StatsJson() : "{}";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* coin_ui_json() {
    static std::string text;
    text = game ? UiDump::Json() : "{}";
    return text.c_str();
}

int main(int argc, char** argv) {
    auto command = AppOptions::FromCommandLine(argc, argv);
    if (const int* code = std::get_if<int>(&command))
        return *code;
    const AppOptions& options = std::get<AppOptions>(command);
    // Lives as long as the page.
    game = new Game{options, CoinPusherApp(options)};
    if (std::optional<int> refused = game->app.Start()) {
        if (options.stats && *refused != AppOptions::kExitDataFolderInUse)
            std::printf("%s\n", game->app.StatsJson().c_str());
        return *refused;
    }
    TakePageSafeArea();
    emscripten_set_main_loop_arg(&OneFrame, nullptr, 0, false);
    return 0;
}
