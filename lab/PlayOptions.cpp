#include "lab/PlayOptions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CoresAvailable.h"
#include "engine/core/ParseNumber.h"
#include "services/core/GameSettings.h"

namespace {

// A run longer than a simulated day is a mistake, not a study.
constexpr double kMaxMinutes = 24.0 * 60.0;
// These limits are also spelled out in the usage text and the error messages, which must change
// with them.
constexpr int kMaxRuns = 100000;
constexpr int kMaxJobs = 1024;

// --shard K/N, which needs at least one game a shard.
engine::Status ParseShard(bool given, const std::string& v, PlayOptions& o) {
    if (!given)
        return engine::Error{"--shard needs K/N, such as 2/3"};
    auto shard = StudyShard::Parse(v);
    if (!shard)
        return shard.error();
    o.shard = shard.value();
    return engine::Status::Ok();
}

engine::Status CheckShard(const PlayOptions& o) {
    if (o.shard && o.shard->count > o.runs)
        return engine::Error{"--shard " + std::to_string(o.shard->index) + "/" +
                             std::to_string(o.shard->count) + ": more shards than the " +
                             std::to_string(o.runs) + " games"};
    return engine::Status::Ok();
}

}  // namespace

std::string PlayOptions::Usage() {
    return "usage: coinpusher-lab play --runs N --minutes M --out DIR [options]\n"
           "  --runs N           games to play (1 to 100000)\n"
           "  --minutes M        simulated minutes each game plays (may be fractional)\n"
           "  --out DIR          where data.json, runs.csv, samples.csv and report.html go\n"
           "                     (created; checked before any game starts)\n"
           "  --seed S           game i plays on seed S+i (default 1)\n"
           "  --jobs J           games at a time (default: the cores this process may use)\n"
           "  --game PATH        the game to run (default: the coinpusher beside this tool)\n"
           "  --time-limit SECS  wall seconds a game may take before it is killed and\n"
           "                     recorded as timed out (default 60 + 60 per minute)\n"
           "  --shard K/N        play only shard K of N of the study's games (game i still\n"
           "                     on seed S+i) and write its part, part-K-of-N.json, for\n"
           "                     `coinpusher-lab merge`\n"
           "  --set KEY=VALUE    a game setting every game plays with, e.g.\n"
           "                     --set board_side_rail_front_z=-8.5 (repeatable)\n";
}

engine::Result<std::pair<std::string, std::string>> PlayOptions::ParseGameSetting(
    const std::string& text) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return engine::Error{"--set needs KEY=VALUE, got '" + text + "'"};
    const std::string key = text.substr(0, eq), raw = text.substr(eq + 1);
    const GameSettings known = GameSettings::Defaults();
    const nlohmann::json& defaults = known.Raw();
    const auto def = defaults.find(key);
    if (def == defaults.end())
        return engine::Error{"--set: '" + key + "' is not a game setting"};
    nlohmann::json value = nlohmann::json::parse(raw, nullptr, false);
    if (value.is_discarded() && def->is_string())
        value = raw;
    const bool sameKind = (value.is_number() && def->is_number()) ||
                          (!value.is_discarded() && value.type() == def->type());
    if (!sameKind)
        return engine::Error{"--set: '" + key + "' needs a value like " + def->dump() + ", got '" +
                             raw + "'"};
    return std::pair{key, value.dump()};
}

engine::Result<PlayOptions> PlayOptions::Parse(const std::vector<std::string>& args) {
    PlayOptions o;
    bool haveRuns = false, haveMinutes = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        const bool given = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--set") {
            auto set = ParseGameSetting(i + 1 < args.size() ? args[++i] : std::string());
            if (!set)
                return set.error();
            o.gameSettings.push_back(std::move(set).value());
            continue;
        }
        if (a != "--runs" && a != "--minutes" && a != "--seed" && a != "--jobs" && a != "--out" &&
            a != "--game" && a != "--time-limit" && a != "--shard")
            return engine::Error{"unknown option '" + a + "' (see --help)"};
        if (given)
            v = args[++i];
        if (a == "--runs") {
            if (!given || !engine::ParseNumber(v, o.runs) || o.runs < 1 || o.runs > kMaxRuns)
                return engine::Error{"--runs needs a whole number from 1 to 100000, got '" + v +
                                     "'"};
            haveRuns = true;
        } else if (a == "--minutes") {
            if (!given || !engine::ParseNumber(v, o.minutes) || !std::isfinite(o.minutes) ||
                o.minutes <= 0 || o.minutes > kMaxMinutes)
                return engine::Error{"--minutes needs a positive number up to 1440, got '" + v +
                                     "'"};
            haveMinutes = true;
        } else if (a == "--seed") {
            if (!given || !engine::ParseNumber(v, o.seed))
                return engine::Error{"--seed needs a whole number of 0 or more, got '" + v + "'"};
        } else if (a == "--jobs") {
            if (!given || !engine::ParseNumber(v, o.jobs) || o.jobs < 1 || o.jobs > kMaxJobs)
                return engine::Error{"--jobs needs a whole number from 1 to 1024, got '" + v + "'"};
        } else if (a == "--out") {
            if (!given || v.empty())
                return engine::Error{"--out needs a folder"};
            o.out = v;
        } else if (a == "--game") {
            if (!given || v.empty())
                return engine::Error{"--game needs the path of the game"};
            o.game = v;
        } else if (a == "--shard") {
            if (engine::Status s = ParseShard(given, v, o); !s)
                return s.error();
        } else if (a == "--time-limit") {
            if (!given || !engine::ParseNumber(v, o.timeLimit) || !std::isfinite(o.timeLimit) ||
                o.timeLimit <= 0)
                return engine::Error{"--time-limit needs a positive number of seconds, got '" + v +
                                     "'"};
        }
    }
    if (o.help)
        return o;
    if (!haveRuns)
        return engine::Error{"--runs is needed (see --help)"};
    if (!haveMinutes)
        return engine::Error{"--minutes is needed (see --help)"};
    if (o.out.empty())
        return engine::Error{"--out is needed (see --help)"};
    if (engine::Status s = CheckShard(o); !s)
        return s.error();
    if (o.jobs == 0)
        o.jobs = engine::CoresAvailable();
    if (o.timeLimit == 0.0)
        o.timeLimit = DefaultTimeLimit(o.minutes);
    return o;
}
