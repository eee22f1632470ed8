#include "app/AppOptions.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "engine/core/ParseNumber.h"
#include "engine/store/DataDirectory.h"
#include "localisation/LanguageType.h"

namespace {

// A century either way: further than any save's dates need.
constexpr double kMaxClockOffsetHours = 876000.0;

}  // namespace

std::variant<AppOptions, int> AppOptions::FromCommandLine(int argc, char** argv) {
    auto parsed = Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "coinpusher: %s\n", parsed.error().message.c_str());
        return 2;
    }
    if (parsed.value().help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (parsed.value().version) {
        std::printf("coinpusher %s\n", COIN_VERSION);
        return 0;
    }
    return std::move(parsed.value());
}

std::string AppOptions::Usage() {
    return "usage: coinpusher [options]\n"
           "  --data-dir DIR     where the save and the cached files live; default\n"
           "                     " +
           engine::DataDirectory::DefaultRoot("coinpusher") +
           "\n"
           "  --settings FILE    JSON settings (endpoints, keys, addresses)\n"
           "  --headless         run without a window, sound or GL\n"
           "  --screenshot FILE  write a PNG of the last frame at exit (checked at start)\n"
           "  --window-size WxH  window size in points (default 540x960)\n"
           "  --safe-area L,T,R,B  the screen's safe-area insets in window points (left,\n"
           "                     top, right, bottom), as a phone's notch and rounded\n"
           "                     corners would report them; pages keep clear of them\n"
           "                     (default: what the platform reports, none on a desktop)\n"
           "  --seconds S        run S seconds of game time, then exit; with --fixed-dt\n"
           "                     that takes as long as the machine needs to step it\n"
           "  --frames N         run N frames, then exit\n"
           "  --fixed-dt DT      step every frame by DT seconds of game time (manual clock)\n"
           "  --seed N           seed the random generator\n"
           "  --coins N          set the coin balance at start and save it (the tray is kept)\n"
           "  --fill N           lay N more coins on the tray at start (0 to 5000)\n"
           "  --autoplay         tap the tray at a steady rate and answer every page that\n"
           "                     opens over the board, as a player would\n"
           "  --player           play as a person would: taps in spells with short breaks,\n"
           "                     fires props, takes the calendar, the shop's gift and the\n"
           "                     pop-ups, plays the bonus games, and waits for coins to\n"
           "                     regenerate when out of them (not with --autoplay)\n"
           "  --timeline FILE    write one JSON object a line to FILE: the balances and the\n"
           "                     board's counts every 10 s of game time and at exit\n"
           "                     (checked at start)\n"
           "  --script FILE      run the commands of FILE, one a line: wait SECONDS,\n"
           "                     press NAME, press X Y (1080x1920 frame), screenshot FILE,\n"
           "                     dump FILE, quit; a line that cannot be carried out ends\n"
           "                     the run with exit code 2\n"
           "  --clock-offset H   shift the local date and time the game sees by H hours\n"
           "                     (may be negative or fractional)\n"

           "  --stats            print one JSON object of figures at exit\n"
           "  --verbose          write the services debug log\n"
           "  --trace-hash N     every N frames print the frame, a hash of every body's\n"
           "                     state and the random generator's on stderr, to find where\n"
           "                     two runs of a seed part\n"
           "  --language NAME    play in that language (English, German, Arabic, ...)\n"
           "  --version          print the version\n"
           "  --help             print this text\n"
           "Every run plays on the save in the data folder; give a --data-dir of its own\n"
           "to try things without touching it.\n"
           "Exit codes:\n"
           "  0                  the game ended: closed, or --seconds or --frames ran out\n"
           "  1                  the window or the --screenshot could not be made\n"
           "  2                  a bad option, --script line, or --screenshot or --timeline\n"
           "                     file\n"
           "  " +
           std::to_string(kExitDataFolderInUse) +
           "                  another game is playing on the data folder, which\n"
           "                     is left untouched\n"
           "Keys in the window:\n"
           "  F11                full screen on and off\n"
           "  Escape             close the page on top; on the bare board, open the settings\n";
}

engine::Result<AppOptions> AppOptions::Parse(const std::vector<std::string>& args) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--player") {
            o.player = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty())
                return engine::Error{"--data-dir needs a folder"};
            o.dataDir = v;
        } else if (a == "--settings") {
            if (!value(v) || v.empty())
                return engine::Error{"--settings needs a file"};
            o.settingsFile = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty())
                return engine::Error{"--screenshot needs a file"};
            o.screenshot = v;
        } else if (a == "--window-size") {
            const size_t x = value(v) ? v.find('x') : std::string::npos;
            int w = 0, h = 0;
            if (x == std::string::npos || !engine::ParseNumber(v.substr(0, x), w) ||
                !engine::ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 ||
                h > 8192)
                return engine::Error{"--window-size needs WIDTHxHEIGHT, each 64 to 8192, got '" +
                                     v + "'"};
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--safe-area") {
            const bool given = value(v);
            auto insets = engine::SafeArea::Parse(v);
            if (!given || !insets.ok())
                return engine::Error{
                    "--safe-area needs L,T,R,B, four numbers of 0 or more "
                    "(window points), got '" +
                    v + "'"};
            o.safeArea = insets.value();
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !engine::ParseNumber(v, s) || !std::isfinite(s) || s <= 0)
                return engine::Error{"--seconds needs a positive number, got '" + v + "'"};
            o.seconds = s;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!value(v) || !engine::ParseNumber(v, n) || n <= 0)
                return engine::Error{"--frames needs a positive whole number, got '" + v + "'"};
            o.frames = n;
        } else if (a == "--fixed-dt") {
            float dt = 0;
            if (!value(v) || !engine::ParseNumber(v, dt) || !std::isfinite(dt) || dt <= 0 || dt > 1)
                return engine::Error{"--fixed-dt needs seconds in (0, 1], got '" + v + "'"};
            o.fixedDt = dt;
        } else if (a == "--seed") {
            uint64_t n = 0;
            if (!value(v) || !engine::ParseNumber(v, n))
                return engine::Error{"--seed needs a whole number, got '" + v + "'"};
            o.seed = n;
        } else if (a == "--coins") {
            int n = 0;
            if (!value(v) || !engine::ParseNumber(v, n) || n < 0)
                return engine::Error{"--coins needs a whole number of 0 or more, got '" + v + "'"};
            o.coins = n;
        } else if (a == "--timeline") {
            if (!value(v) || v.empty())
                return engine::Error{"--timeline needs a file"};
            o.timeline = v;
        } else if (a == "--script") {
            if (!value(v) || v.empty())
                return engine::Error{"--script needs a file"};
            o.script = v;
        } else if (a == "--language") {
            const bool given = value(v);
            const auto language = LanguageTypes::Parse(v);
            if (!given || !language || *language == LanguageType::Key) {
                std::string names;
                for (int l = 1; l < LanguageTypes::kCount; ++l)
                    names += (l > 1 ? ", " : "") +
                             std::string(LanguageTypes::Name(static_cast<LanguageType>(l)));
                return engine::Error{"--language needs one of " + names + "; got '" + v + "'"};
            }
            o.language = v;
        } else if (a == "--clock-offset") {
            double h = 0;
            const bool given = value(v);
            // A leading '+' reads as a player would mean it.
            const std::string number = !v.empty() && v[0] == '+' ? v.substr(1) : v;
            if (!given || !engine::ParseNumber(number, h) || !std::isfinite(h) ||
                std::fabs(h) > kMaxClockOffsetHours)
                return engine::Error{
                    "--clock-offset needs hours between -" +
                    std::to_string(static_cast<int>(kMaxClockOffsetHours)) + " and " +
                    std::to_string(static_cast<int>(kMaxClockOffsetHours)) + ", got '" + v + "'"};
            o.clockOffsetHours = h;
        } else if (a == "--trace-hash") {
            int64_t n = 0;
            if (!value(v) || !engine::ParseNumber(v, n) || n <= 0)
                return engine::Error{"--trace-hash needs a whole number of frames, got '" + v +
                                     "'"};
            o.traceHash = n;
        } else if (a == "--fill") {
            int n = 0;
            if (!value(v) || !engine::ParseNumber(v, n) || n < 0 || n > 5000)
                return engine::Error{"--fill needs a whole number of coins, 0 to 5000, got '" + v +
                                     "'"};
            o.fill = n;
        } else {
            return engine::Error{"unknown option '" + a + "' (see --help)"};
        }
    }
    if (o.player && o.autoplay)
        return engine::Error{"--player and --autoplay are two players; choose one"};
    if (o.headless && !o.screenshot.empty())
        return engine::Error{"--screenshot needs the window; it cannot be used with --headless"};
    return o;
}
