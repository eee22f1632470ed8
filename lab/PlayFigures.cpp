#include "lab/PlayFigures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using nlohmann::json;

namespace {

// Samples come every 10 s of game time: the one nearest a moment is taken
// when it lies within half of that.
constexpr double kNear = 5.0;

std::optional<double> Number(const json& v) {
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<double> Field(const json& sample, const char* field) {
    return sample.is_object() && sample.contains(field) ? Number(sample[field]) : std::nullopt;
}

json OrNull(std::optional<double> v) {
    return v ? json(*v) : json(nullptr);
}

// The samples of a run with a time, oldest first.
std::vector<const json*> Timed(const json& run) {
    std::vector<const json*> out;
    if (run.contains("samples") && run["samples"].is_array())
        for (const json& s : run["samples"])
            if (Field(s, "t"))
                out.push_back(&s);
    return out;
}

const json* Near(const std::vector<const json*>& samples, double t) {
    const json* best = nullptr;
    double gap = kNear;
    for (const json* s : samples) {
        const double d = std::abs(*Field(*s, "t") - t);
        if (d <= gap) {
            gap = d;
            best = s;
        }
    }
    return best;
}

// Change of `field` per change of `per` between two samples; null when
// either is missing or nothing of `per` happened.
std::optional<double> Ratio(const json* from, const json* to, const char* field, const char* per) {
    if (!from || !to)
        return std::nullopt;
    const auto f0 = Field(*from, field), f1 = Field(*to, field);
    const auto p0 = Field(*from, per), p1 = Field(*to, per);
    if (!f0 || !f1 || !p0 || !p1 || *p1 - *p0 <= 0)
        return std::nullopt;
    return (*f1 - *f0) / (*p1 - *p0);
}

int CountTrue(const json& values) {
    int n = 0;
    for (const json& v : values)
        n += v.is_boolean() && v.get<bool>();
    return n;
}

int CountKnown(const json& values) {
    int n = 0;
    for (const json& v : values)
        n += !v.is_null();
    return n;
}

double Quantile(const std::vector<double>& sorted, double q) {
    const double pos = static_cast<double>(sorted.size() - 1) * q;
    const auto lo = static_cast<size_t>(std::floor(pos));
    const auto hi = static_cast<size_t>(std::ceil(pos));
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - static_cast<double>(lo));
}

}  // namespace

json PlayFigures::Spread(const json& values) {
    std::vector<double> v;
    for (const json& x : values)
        if (auto d = Number(x))
            v.push_back(*d);
    std::sort(v.begin(), v.end());
    json out = {{"n", v.size()}};
    for (const char* k : {"median", "p10", "p90", "min", "max"})
        out[k] = nullptr;
    if (v.empty())
        return out;
    out["median"] = Quantile(v, 0.5);
    out["p10"] = Quantile(v, 0.1);
    out["p90"] = Quantile(v, 0.9);
    out["min"] = v.front();
    out["max"] = v.back();
    return out;
}

json PlayFigures::Of(const json& data) {
    const json runs = data.is_object() && data.contains("runs") && data["runs"].is_array()
                          ? data["runs"]
                          : json::array();
    // The study's length; a study without settings is as long as its
    // longest game.
    std::optional<double> minutes;
    if (data.is_object() && data.contains("settings") && data["settings"].is_object())
        minutes = Field(data["settings"], "minutes");
    if (!minutes) {
        double last = 0.0;
        for (const json& run : runs)
            for (const json* s : Timed(run))
                last = std::max(last, *Field(*s, "t"));
        minutes = last / 60.0;
    }
    const double length = *minutes * 60.0;
    const int spans = std::max(1, static_cast<int>(std::ceil(*minutes / kSpanMinutes - 1e-9)));

    json perGame = json::array();
    std::vector<json> spanReturn(static_cast<size_t>(spans), json::array());
    std::vector<json> spanLost(static_cast<size_t>(spans), json::array());
    for (const json& run : runs) {
        if (!run.is_object() || run.value("status", "") != "ok")
            continue;
        const std::vector<const json*> samples = Timed(run);
        if (samples.empty())
            continue;
        const json* first = samples.front();
        const json* last = samples.back();
        const double end = *Field(*last, "t");
        // A moment at or past the game's end reads its last sample.
        auto at = [&](double t) { return t >= end - kNear ? last : Near(samples, t); };
        json game = {{"seed", run.contains("seed") ? run["seed"] : json(nullptr)}};

        json returns = json::array();
        for (int k = 0; k < spans; ++k) {
            const double from = k * kSpanMinutes * 60.0;
            const double to = std::min((k + 1) * kSpanMinutes * 60.0, length);
            // A game that stopped inside a span gives none for it.
            const bool reached = end >= to - kNear;
            const json* a = k == 0 ? first : at(from);
            const json* b = reached ? at(to) : nullptr;
            const auto r = Ratio(a, b, "won", "dropped");
            returns.push_back(OrNull(r));
            spanReturn[static_cast<size_t>(k)].push_back(OrNull(r));
            spanLost[static_cast<size_t>(k)].push_back(OrNull(Ratio(a, b, "lost", "dropped")));
        }
        game["return_by_span"] = returns;

        const json* settled =
            end > kSettledMinute * 60.0 + kNear ? at(kSettledMinute * 60.0) : nullptr;
        game["return_from_10"] = OrNull(Ratio(settled, settled ? last : nullptr, "won", "dropped"));
        game["lost_per_drop_from_10"] =
            OrNull(Ratio(settled, settled ? last : nullptr, "lost", "dropped"));
        std::optional<double> frontOverSides;
        if (settled) {
            const auto w0 = Field(*settled, "won"), w1 = Field(*last, "won");
            const auto l0 = Field(*settled, "lost"), l1 = Field(*last, "lost");
            if (w0 && w1 && l0 && l1) {
                const double won = *w1 - *w0, lost = *l1 - *l0;
                game["front_beats_sides_from_10"] = won > lost;
                if (lost > 0)
                    frontOverSides = won / lost;
            }
        }
        if (!game.contains("front_beats_sides_from_10"))
            game["front_beats_sides_from_10"] = nullptr;
        game["front_over_sides_from_10"] = OrNull(frontOverSides);

        const auto t0 = Field(*first, "t");
        const double played = end - t0.value_or(0.0);
        auto share = [&](const char* field) -> json {
            const auto v = Field(*last, field);
            return v && played > 0 ? json(*v / played) : json(nullptr);
        };
        game["low_share"] = share("low_s");
        game["zero_share"] = share("zero_s");
        const auto longest = Field(*last, "longest_zero_s");
        game["longest_zero_s"] = OrNull(longest);
        game["waited_over_2_min"] = longest ? json(*longest > kLongWaitSeconds) : json(nullptr);

        // The lowest balance up to minute 30 (the whole game when shorter).
        std::optional<double> lowest;
        for (const json* s : samples) {
            if (*Field(*s, "t") > kLowByMinute * 60.0 + kNear)
                break;
            if (auto m = Field(*s, "min_coins"))
                lowest = lowest ? std::min(*lowest, *m) : *m;
        }
        game["lowest_by_30"] = OrNull(lowest);
        game["ran_low_by_30"] = lowest ? json(*lowest < kLowCoins) : json(nullptr);

        const json* start = end >= kStartMinute * 60.0 - kNear ? at(kStartMinute * 60.0) : nullptr;
        const auto startCoins = start ? Field(*start, "coins") : std::nullopt;
        game["coins_at_3"] = OrNull(startCoins);
        game["grew_by_3"] = startCoins ? json(*startCoins > kStartCoins) : json(nullptr);
        game["end_coins"] = OrNull(Field(*last, "coins"));
        game["end_level"] = OrNull(Field(*last, "level"));
        game["minutes"] = played / 60.0;
        perGame.push_back(std::move(game));
    }

    auto column = [&](const char* key) {
        json values = json::array();
        for (const json& g : perGame)
            values.push_back(g[key]);
        return values;
    };
    json out = {{"games", perGame.size()}, {"minutes", *minutes}, {"low_coins", kLowCoins}};
    json spanList = json::array();
    for (int k = 0; k < spans; ++k)
        spanList.push_back({{"from", k * kSpanMinutes},
                            {"to", std::min((k + 1) * kSpanMinutes, *minutes)},
                            {"return", Spread(spanReturn[static_cast<size_t>(k)])},
                            {"lost_per_drop", Spread(spanLost[static_cast<size_t>(k)])}});
    out["spans"] = std::move(spanList);
    for (const char* key :
         {"return_from_10", "lost_per_drop_from_10", "front_over_sides_from_10", "low_share",
          "zero_share", "longest_zero_s", "lowest_by_30", "coins_at_3", "end_coins", "end_level"})
        out[key] = Spread(column(key));
    // Counts of the games that say yes, out of those that could say.
    for (const char* key :
         {"front_beats_sides_from_10", "ran_low_by_30", "grew_by_3", "waited_over_2_min"}) {
        const json values = column(key);
        out[key] = {{"yes", CountTrue(values)}, {"of", CountKnown(values)}};
    }
    out["per_game"] = std::move(perGame);
    return out;
}
