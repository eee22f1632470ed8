#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Result.h"
#include "engine/device/SafeArea.h"

// The executable's command line.
struct AppOptions {
    // Exit code of a game turned away because another game plays on its data
    // folder (listed with the others in Usage()).
    static constexpr int kExitDataFolderInUse = 3;

    std::string dataDir;
    std::string settingsFile;
    bool headless = false;
    // PNG of the last frame, written at exit (needs the window).
    std::string screenshot;
    // Window size in screen points.
    int windowWidth = 540;
    int windowHeight = 960;
    // The screen's safe-area insets, in window points, for runs that show
    // how the pages keep clear of notches; none given: the platform's.
    std::optional<engine::SafeAreaInsets> safeArea;
    double seconds = 0.0;
    int64_t frames = 0;
    float fixedDt = 0.f;
    std::optional<uint64_t> seed;
    std::optional<int> coins;
    // Commands to run, one a line (see ScriptDriver).
    std::string script;
    // Hours added to the local date and time the game sees.
    double clockOffsetHours = 0.0;
    // Plain coins laid on the tray at start, after the saved board is restored.
    int fill = 0;
    bool stats = false;
    bool autoplay = false;
    // Plays as a person would (PlayerModel); not with autoplay.
    bool player = false;
    // JSON lines of the run's course (Timeline), checked at start.
    std::string timeline;
    bool verbose = false;
    // Every this many frames, a line of the game's state hashes on stderr; 0 for none.
    int64_t traceHash = 0;
    // A LanguageType name: the run starts in that language (and stores it).
    std::string language;
    bool version = false;
    bool help = false;

    // Parses argv (without the program name). An unknown flag, a missing or
    // malformed value returns an Error naming the flag.
    static engine::Result<AppOptions> Parse(const std::vector<std::string>& args);
    static std::string Usage();
    // The options of main's argv, or the exit code when the command line has
    // already said everything: --help and --version printed, a bad flag told
    // on stderr (2).
    static std::variant<AppOptions, int> FromCommandLine(int argc, char** argv);
};
