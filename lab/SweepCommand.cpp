#include "lab/SweepCommand.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lab/LabReport.h"
#include "lab/OutputFolder.h"
#include "lab/PlayCommand.h"
#include "lab/PlayData.h"
#include "lab/PlayFigures.h"
#include "lab/PlayResults.h"
#include "lab/PlayRunner.h"
#include "lab/ProgressBar.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

void OnSignal(int) {
    PlayRunner::Interrupt();
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SplitValues(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t comma = text.find(',', from);
        const size_t to = comma == std::string::npos ? text.size() : comma;
        out.push_back(text.substr(from, to - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return out;
}

// Median coins of the finished games at each whole minute.
json CoinsByMinute(const json& study) {
    const double minutes = study["settings"].value("minutes", 0.0);
    json out = json::array();
    for (int m = 0; m <= static_cast<int>(minutes + 1e-9); ++m) {
        json values = json::array();
        for (const json& run : study["runs"]) {
            if (run.value("status", "") != "ok")
                continue;
            const json* best = nullptr;
            double gap = 5.0;
            for (const json& s : run["samples"])
                if (s.contains("t") && s["t"].is_number() &&
                    std::abs(s["t"].get<double>() - m * 60.0) <= gap) {
                    gap = std::abs(s["t"].get<double>() - m * 60.0);
                    best = &s;
                }
            if (best && best->contains("coins"))
                values.push_back((*best)["coins"]);
        }
        json spread = PlayFigures::Spread(values);
        out.push_back({{"minute", m},
                       {"median", spread["median"]},
                       {"p10", spread["p10"]},
                       {"p90", spread["p90"]}});
    }
    return out;
}

std::string Cell(const json& v) {
    if (v.is_null())
        return "";
    if (v.is_number_float()) {
        char buf[32];
        // Enough digits for a balance in the thousands and a return to four places.
        std::snprintf(buf, sizeof buf, "%.6g", v.get<double>());
        return buf;
    }
    const std::string s = v.is_string() ? v.get<std::string>() : v.dump();
    if (s.find_first_of(",\"\n") == std::string::npos)
        return s;
    std::string quoted = "\"";
    for (char c : s)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string SweepCommand::Usage() {
    return "usage: coinpusher-lab sweep --param KEY --values V1,V2,... --runs N --minutes M\n"
           "                            --out DIR [play options]\n"
           "  --param KEY        the game setting to vary, e.g. board_side_rail_front_z\n"
           "  --values V1,V2     its values, comma-separated; each plays the same seeds\n"
           "  --out DIR          DIR/KEY=V holds each value's play data and report; DIR\n"
           "                     holds data.json, sweep.csv and report.html side by side\n"
           "  --reuse            read back a value whose folder already holds the same\n"
           "                     finished study instead of playing it again\n"
           "The play command's --runs, --minutes, --seed, --jobs, --game, --time-limit\n"
           "and --set (settings shared by every value) work as there.\n";
}

engine::Result<SweepCommand::Options> SweepCommand::Parse(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> playArgs;
    bool haveValues = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--reuse") {
            o.reuse = true;
            continue;
        }
        if (a == "--param" || a == "--values") {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--"))
                return engine::Error{a + (a == "--param" ? " needs a game setting's key"
                                                         : " needs values, comma-separated")};
            const std::string& v = args[++i];
            if (a == "--param") {
                o.param = v;
            } else {
                o.values = SplitValues(v);
                haveValues = true;
            }
            continue;
        }
        playArgs.push_back(a);
    }
    auto play = PlayOptions::Parse(playArgs);
    if (!play)
        return play.error();
    o.play = std::move(play).value();
    if (o.play.help) {
        o.help = true;
        return o;
    }
    // A sweep compares whole studies; its values cannot be split into shards.
    if (o.play.shard)
        return engine::Error{"--shard is not for sweep: it plays every value's whole study"};
    if (o.param.empty())
        return engine::Error{"--param is needed (see --help)"};
    if (!haveValues)
        return engine::Error{"--values is needed (see --help)"};
    for (const auto& [key, value] : o.play.gameSettings)
        if (key == o.param)
            return engine::Error{"--set " + key + " would hide the values swept"};
    std::vector<json> seen;
    for (std::string& v : o.values) {
        if (v.empty())
            return engine::Error{"--values holds an empty value"};
        auto setting = PlayOptions::ParseGameSetting(o.param + "=" + v);
        if (!setting)
            return setting.error();
        v = setting.value().second;
        // -7 and -7.0 are the same board.
        const json value = json::parse(v);
        if (std::find(seen.begin(), seen.end(), value) != seen.end())
            return engine::Error{"--values gives " + v + " twice"};
        seen.push_back(value);
    }
    return o;
}

std::string SweepCommand::FolderOf(const std::string& param, const std::string& value) {
    std::string name = param + "=";
    for (char c : value) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return name;
}

bool SweepCommand::SameStudy(const json& study, const PlayOptions& play, const std::string& game) {
    if (!study.is_object() || study.value("kind", "") != "play" || !study.contains("settings") ||
        !study["settings"].is_object() || !study.contains("runs") || !study["runs"].is_array())
        return false;
    const json& s = study["settings"];
    json wanted = json::object();
    for (const auto& [key, value] : play.gameSettings)
        wanted[key] = json::parse(value);
    const json given = s.contains("game_settings") ? s["game_settings"] : json::object();
    if (s.value("runs", -1) != play.runs || s.value("minutes", -1.0) != play.minutes ||
        s.value("seed", uint64_t{0}) != play.seed || s.value("game", "") != game ||
        given != wanted || study["runs"].size() != static_cast<size_t>(play.runs))
        return false;
    for (const json& run : study["runs"])
        if (!run.is_object() || run.value("status", "") != "ok")
            return false;
    return true;
}

json SweepCommand::Build(const Options& options, const std::vector<json>& studies) {
    json shared = json::object();
    for (const auto& [key, value] : options.play.gameSettings)
        shared[key] = json::parse(value);
    json values = json::array();
    for (const std::string& v : options.values)
        values.push_back(json::parse(v));
    json sweep = {{"kind", "sweep"}, {"version", 1}};
    sweep["settings"] = {{"param", options.param},    {"values", values},
                         {"runs", options.play.runs}, {"minutes", options.play.minutes},
                         {"seed", options.play.seed}, {"jobs", options.play.jobs},
                         {"game_settings", shared}};
    double wall = 0.0;
    json list = json::array();
    for (size_t i = 0; i < studies.size() && i < options.values.size(); ++i) {
        const json& study = studies[i];
        int failed = 0;
        for (const json& run : study["runs"])
            failed += run.value("status", "") != "ok";
        if (i == 0 && study.contains("settings"))
            sweep["settings"]["game"] = study["settings"].value("game", "");
        wall += study.value("wall_seconds", 0.0);
        list.push_back({{"value", json::parse(options.values[i])},
                        {"folder", FolderOf(options.param, options.values[i])},
                        {"runs", study["runs"].size()},
                        {"failed", failed},
                        {"wall_seconds", study.value("wall_seconds", 0.0)},
                        {"figures", PlayFigures::Of(study)},
                        {"coins_by_minute", CoinsByMinute(study)}});
    }
    sweep["wall_seconds"] = wall;
    sweep["values"] = std::move(list);
    return sweep;
}

std::string SweepCommand::Csv(const json& sweep) {
    const std::string param = sweep["settings"].value("param", "value");
    std::string out = param + ",games,failed";
    const json& values = sweep["values"];
    // Every value plays as long, so the first value's spans name them all.
    const json spanList = values.empty() ? json::array() : values[0]["figures"]["spans"];
    const size_t spans = spanList.size();
    for (const json& span : spanList)
        out += ",return_" + Cell(span["from"]) + "_" + Cell(span["to"]);
    // A spread's median, and its 10-90 % where the spread across games matters.
    const char* medians[] = {"return_from_10",
                             "lost_per_drop_from_10",
                             "front_over_sides_from_10",
                             "low_share",
                             "zero_share",
                             "longest_zero_s",
                             "coins_at_3",
                             "end_coins",
                             "end_level"};
    const char* counts[] = {"front_beats_sides_from_10", "ran_low_by_30", "grew_by_3",
                            "waited_over_2_min"};
    for (const char* m : medians)
        out += std::string(",") + m;
    out += ",return_from_10_p10,return_from_10_p90,longest_zero_s_max,end_coins_p10,end_coins_p90";
    for (const char* c : counts)
        out += std::string(",") + c;
    out += "\n";
    for (const json& v : values) {
        const json& f = v["figures"];
        out += Cell(v["value"]) + "," + Cell(f["games"]) + "," + Cell(v["failed"]);
        for (size_t k = 0; k < spans; ++k)
            out += "," + (k < f["spans"].size() ? Cell(f["spans"][k]["return"]["median"]) : "");
        for (const char* m : medians)
            out += "," + Cell(f[m]["median"]);
        out += "," + Cell(f["return_from_10"]["p10"]) + "," + Cell(f["return_from_10"]["p90"]) +
               "," + Cell(f["longest_zero_s"]["max"]) + "," + Cell(f["end_coins"]["p10"]) + "," +
               Cell(f["end_coins"]["p90"]);
        // "7/12": the games that say yes of those that could say.
        for (const char* c : counts)
            out += "," + Cell(f[c]["yes"]) + "/" + Cell(f[c]["of"]);
        out += "\n";
    }
    return out;
}

int SweepCommand::Main(const std::vector<std::string>& args) {
    auto parsed = Parse(args);
    if (!parsed) {
        std::fprintf(stderr, "coinpusher-lab sweep: %s\n", parsed.error().message.c_str());
        return 2;
    }
    const Options options = std::move(parsed).value();
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    const std::string game =
        options.play.game.empty() ? PlayCommand::GameBesideLab() : options.play.game;
    if (engine::Status g = PlayCommand::CheckGame(game); !g) {
        std::fprintf(stderr, "coinpusher-lab sweep: %s\n", g.error().message.c_str());
        return 2;
    }
    const fs::path out = options.play.out;
    for (const std::string& v : options.values)
        if (engine::Status ready = OutputFolder::Prepare(out / FolderOf(options.param, v));
            !ready) {
            std::fprintf(stderr, "coinpusher-lab sweep: --out: %s\n",
                         ready.error().message.c_str());
            return 2;
        }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::vector<json> studies;
    int failed = 0;
    for (size_t i = 0; i < options.values.size(); ++i) {
        const std::string& value = options.values[i];
        PlayOptions play = options.play;
        play.gameSettings.emplace_back(options.param, value);
        play.out = (out / FolderOf(options.param, value)).string();
        if (options.reuse) {
            json earlier = json::parse(ReadWhole(fs::path(play.out) / "data.json"), nullptr, false);
            if (SameStudy(earlier, play, game)) {
                std::fprintf(stderr, "coinpusher-lab sweep: %s = %s (%zu of %zu) read back\n",
                             options.param.c_str(), value.c_str(), i + 1, options.values.size());
                studies.push_back(std::move(earlier));
                continue;
            }
        }
        std::fprintf(stderr, "coinpusher-lab sweep: %s = %s (%zu of %zu)\n", options.param.c_str(),
                     value.c_str(), i + 1, options.values.size());
        ProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0);
        PlayRunner runner(play, game);
        const auto start = std::chrono::steady_clock::now();
        const std::vector<PlayRun> runs =
            runner.Run([&bar](const PlayRunner::Progress& p) { bar.Show(p); });
        bar.Finish();
        if (PlayRunner::Interrupted()) {
            std::fprintf(stderr, "coinpusher-lab sweep: interrupted; the values done are in %s\n",
                         out.c_str());
            return 130;
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        json data = PlayData::Build(play, game, wall, runs);
        if (engine::Status s = PlayResults::Write(play.out, data); !s) {
            std::fprintf(stderr, "coinpusher-lab sweep: %s; the values done are in %s\n",
                         s.error().message.c_str(), out.c_str());
            return PlayResults::kWriteFailed;
        }
        for (const PlayRun& r : runs)
            failed += r.status != "ok";
        studies.push_back(std::move(data));
    }
    const json sweep = Build(options, studies);
    engine::Result<std::string> page = LabReport::Render(sweep);
    engine::Status written = page ? OutputFolder::WriteAll(out, {{"data.json", sweep.dump()},
                                                                 {"sweep.csv", Csv(sweep)},
                                                                 {"report.html", page.value()}})
                                  : engine::Status(page.error());
    if (!written) {
        std::fprintf(stderr, "coinpusher-lab sweep: %s; the sweep's own files not written\n",
                     written.error().message.c_str());
        return PlayResults::kWriteFailed;
    }
    std::fputs(Csv(sweep).c_str(), stdout);
    std::fprintf(stderr, "coinpusher-lab sweep: %zu values, %d games failed; report in %s\n",
                 options.values.size(), failed, (out / "report.html").c_str());
    return failed > 0 ? 1 : 0;
}
