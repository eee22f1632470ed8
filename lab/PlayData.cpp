#include "lab/PlayData.h"

#include "lab/TimelineFile.h"

namespace {

// A number as JSON writes it; empty for null.
std::string Cell(const nlohmann::json& v) {
    if (v.is_null())
        return "";
    // Text holding a comma, quote or newline is wrapped in quotes with inner quotes doubled, so
    // that it stays one cell: a,"b" becomes "a,""b""".
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.find_first_of(",\"\n") == std::string::npos)
            return s;
        std::string quoted = "\"";
        for (char c : s)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + "\"";
    }
    return v.dump();
}

// Build copies these from a run's last sample and RunsCsv uses them for both its header and its
// cells, so a change here moves all three together.
constexpr const char* kFinalFields[] = {"coins", "cash", "level", "dropped", "won", "lost"};

}  // namespace

nlohmann::json PlayData::Build(const PlayOptions& options, const std::string& game,
                               double wallSeconds, const std::vector<PlayRun>& runs) {
    nlohmann::json data = {{"kind", "play"}, {"version", 1}};
    data["settings"] = {{"runs", options.runs}, {"minutes", options.minutes},
                        {"seed", options.seed}, {"jobs", options.jobs},
                        {"game", game},         {"time_limit", options.timeLimit}};
    if (!options.gameSettings.empty()) {
        nlohmann::json set = nlohmann::json::object();
        for (const auto& [key, value] : options.gameSettings)
            set[key] = nlohmann::json::parse(value);
        data["settings"]["game_settings"] = std::move(set);
    }
    data["wall_seconds"] = wallSeconds;
    nlohmann::json list = nlohmann::json::array();
    for (const PlayRun& r : runs) {
        nlohmann::json run = {{"seed", r.seed},
                              {"status", r.status},
                              {"exit_code", r.exitCode ? nlohmann::json(*r.exitCode) : nullptr},
                              {"reason", r.reason},
                              {"wall_seconds", r.wallSeconds},
                              {"last_output", r.status == "ok" ? "" : r.lastOutput},
                              {"samples", r.samples},
                              {"ran_out_at", r.ranOutAt},
                              {"features", r.features},
                              {"bonus_games", r.bonusGames}};
        nlohmann::json final = nullptr;
        if (!r.samples.empty()) {
            final = nlohmann::json::object();
            for (const char* f : kFinalFields)
                final[f] = r.samples.back()[f];
        }
        run["final"] = final;
        list.push_back(std::move(run));
    }
    data["runs"] = std::move(list);
    return data;
}

std::string PlayData::RunsCsv(const nlohmann::json& data) {
    std::string out = "seed,status,exit_code,wall_seconds,ran_out_at";
    for (const char* f : kFinalFields)
        out += std::string(",") + f;
    out += ",rtp\n";
    for (const nlohmann::json& run : data["runs"]) {
        out += Cell(run["seed"]) + "," + Cell(run["status"]) + "," + Cell(run["exit_code"]) + "," +
               Cell(run["wall_seconds"]) + "," + Cell(run["ran_out_at"]);
        const nlohmann::json& final = run["final"];
        // A run without final values still gets its commas, so the columns after them stay in
        // line.
        for (const char* f : kFinalFields)
            out += "," + (final.is_object() ? Cell(final[f]) : std::string());
        std::string rtp;
        // The test avoids dividing by zero. With 30 won and 40 dropped the cell reads 0.75; with
        // nothing dropped it stays empty.
        if (final.is_object() && final["dropped"].get<double>() > 0)
            rtp =
                nlohmann::json(final["won"].get<double>() / final["dropped"].get<double>()).dump();
        out += "," + rtp + "\n";
    }
    return out;
}

std::string PlayData::SamplesCsv(const nlohmann::json& data) {
    std::string out = "seed";
    for (const char* f : TimelineFile::kFields)
        out += std::string(",") + f;
    out += "\n";
    for (const nlohmann::json& run : data["runs"])
        for (const nlohmann::json& s : run["samples"]) {
            out += Cell(run["seed"]);
            for (const char* f : TimelineFile::kFields)
                out += "," + Cell(s[f]);
            out += "\n";
        }
    return out;
}
