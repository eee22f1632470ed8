#include "lab/PlayFigures.h"

#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// A game's samples every 10 s up to `seconds`, each made by `at`.
json Game(int seed, double seconds, const std::function<json(double)>& at,
          const char* status = "ok") {
    json samples = json::array();
    for (double t = 0; t <= seconds + 1e-9; t += 10)
        samples.push_back(at(t));
    return {{"seed", seed}, {"status", status}, {"samples", samples}};
}

json Study(double minutes, const json& runs) {
    return {{"kind", "play"}, {"settings", {{"minutes", minutes}}}, {"runs", runs}};
}

// Four coins dropped every 10 s; the front pays `early` per coin in the first
// ten minutes and `late` after, the sides lose one piece in `lossEvery` drops.
json Paying(double t, double early, double late, double lossEvery = 4) {
    const double dropped = 4 * t / 10;
    const double before = 4 * std::min(t, 600.0) / 10, after = dropped - before;
    return {{"t", t},
            {"coins", 100},
            {"level", 1 + static_cast<int>(t / 300)},
            {"dropped", dropped},
            {"won", early * before + late * after},
            {"lost", dropped / lossEvery}};
}

}  // namespace

TEST(PlayFiguresTest, SpreadGivesTheMedianTenthsAndEndsOfTheNumbersOnly) {
    const struct {
        json values;
        json median, p10, p90, min, max;
        size_t n;
    } cases[] = {
        {json::array(), nullptr, nullptr, nullptr, nullptr, nullptr, 0},
        {{nullptr, "7"}, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
        {{5}, 5.0, 5.0, 5.0, 5.0, 5.0, 1},
        {{5, nullptr, 1, 4, "x", 2, 3}, 3.0, 1.4, 4.6, 1.0, 5.0, 5},
        {{2, 1}, 1.5, 1.1, 1.9, 1.0, 2.0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.dump());
        const json s = PlayFigures::Spread(c.values);
        EXPECT_EQ(s["n"], c.n);
        for (const auto& [key, want] :
             {std::pair{"median", c.median}, std::pair{"p10", c.p10}, std::pair{"p90", c.p90},
              std::pair{"min", c.min}, std::pair{"max", c.max}}) {
            if (want.is_null())
                EXPECT_TRUE(s[key].is_null()) << key;
            else
                EXPECT_NEAR(s[key].get<double>(), want.get<double>(), 1e-9) << key;
        }
    }
}

// The generous start and the settled return are told apart; a game that
// stopped early gives no figure for the spans it did not reach, and a game
// that did not finish is left out.
TEST(PlayFiguresTest, ReturnsAreTakenPerTenMinuteSpanAndFromMinuteTen) {
    const json data =
        Study(25, {Game(1, 1500, [](double t) { return Paying(t, 1.5, 0.9); }),
                   Game(2, 900, [](double t) { return Paying(t, 1.2, 0.7); }),
                   Game(
                       3, 1500, [](double t) { return Paying(t, 9, 9); }, "crashed")});
    const json f = PlayFigures::Of(data);
    EXPECT_EQ(f["games"], 2);
    ASSERT_EQ(f["spans"].size(), 3u);
    EXPECT_EQ(f["spans"][2]["from"], 20.0);
    EXPECT_EQ(f["spans"][2]["to"], 25.0);
    EXPECT_NEAR(f["spans"][0]["return"]["median"].get<double>(), 1.35, 1e-9);
    EXPECT_EQ(f["spans"][0]["return"]["n"], 2);
    // Game 2 stopped at minute 15: inside the second span.
    EXPECT_EQ(f["spans"][1]["return"]["n"], 1);
    EXPECT_NEAR(f["spans"][1]["return"]["median"].get<double>(), 0.9, 1e-9);
    EXPECT_NEAR(f["spans"][2]["return"]["median"].get<double>(), 0.9, 1e-9);
    EXPECT_NEAR(f["spans"][0]["lost_per_drop"]["median"].get<double>(), 0.25, 1e-9);
    // From minute 10 to each game's end.
    EXPECT_NEAR(f["return_from_10"]["min"].get<double>(), 0.7, 1e-9);
    EXPECT_NEAR(f["return_from_10"]["max"].get<double>(), 0.9, 1e-9);
    ASSERT_EQ(f["per_game"].size(), 2u);
    EXPECT_EQ(f["per_game"][1]["seed"], 2);
    EXPECT_TRUE(f["per_game"][1]["return_by_span"][2].is_null());
    EXPECT_NEAR(f["end_level"]["max"].get<double>(), 6.0, 1e-9);
}

TEST(PlayFiguresTest, TheFrontIsComparedWithTheSidesFromMinuteTen) {
    const struct {
        double late, lossEvery;
        bool beats;
        double ratio;
    } cases[] = {
        {0.9, 4, true, 3.6},   // 0.9 won against 0.25 lost per drop
        {0.4, 2, false, 0.8},  // 0.4 against 0.5
        {0.5, 2, false, 1.0},  // as much as the sides: not more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.late);
        const json f = PlayFigures::Of(Study(20, json::array({Game(1, 1200, [&](double t) {
                                                 return Paying(t, 3, c.late, c.lossEvery);
                                             })})));
        EXPECT_EQ(f["front_beats_sides_from_10"]["yes"], c.beats ? 1 : 0);
        EXPECT_EQ(f["front_beats_sides_from_10"]["of"], 1);
        EXPECT_NEAR(f["front_over_sides_from_10"]["median"].get<double>(), c.ratio, 1e-9);
    }
}

// The game's running counts of time below 20 and at 0, its longest stretch
// at 0 and the lowest balance between samples.
TEST(PlayFiguresTest, LowAndZeroTimesWaitsAndRunningLowComeFromTheWatchedBalance) {
    auto watched = [](double lowFrom, double lowAt, int lowest, double longest) {
        return [=](double t) {
            json s = Paying(t, 1.5, 0.9);
            s["low_s"] = std::max(0.0, t - lowFrom);
            s["zero_s"] = std::max(0.0, t - lowFrom) / 4;
            s["longest_zero_s"] = t >= lowFrom ? longest : 0.0;
            // No coin yet at the start; the lowest balance once, elsewhere plenty.
            s["min_coins"] = t == 0 ? json(nullptr) : json(std::abs(t - lowAt) < 1 ? lowest : 80);
            return s;
        };
    };
    const json f =
        PlayFigures::Of(Study(40, {Game(1, 2400, watched(1200, 1790, 19, 130)),  // low by minute 30
                                   Game(2, 2400, watched(1800, 1810, 3, 25)),    // only after it
                                   Game(3, 2400, watched(2400, 9999, 0, 0))}));  // never low
    const json& games = f["per_game"];
    ASSERT_EQ(games.size(), 3u);
    EXPECT_NEAR(games[0]["low_share"].get<double>(), 0.5, 1e-9);
    EXPECT_NEAR(games[0]["zero_share"].get<double>(), 0.125, 1e-9);
    EXPECT_EQ(games[0]["ran_low_by_30"], true);
    EXPECT_EQ(games[0]["lowest_by_30"], 19);
    EXPECT_EQ(games[1]["ran_low_by_30"], false);
    EXPECT_EQ(games[1]["lowest_by_30"], 80);
    EXPECT_EQ(games[2]["ran_low_by_30"], false);
    EXPECT_EQ(games[0]["waited_over_2_min"], true);
    EXPECT_EQ(games[1]["waited_over_2_min"], false);
    EXPECT_EQ(f["ran_low_by_30"], json({{"yes", 1}, {"of", 3}}));
    EXPECT_EQ(f["waited_over_2_min"], json({{"yes", 1}, {"of", 3}}));
    EXPECT_NEAR(f["low_share"]["median"].get<double>(), 0.25, 1e-9);
    EXPECT_NEAR(f["longest_zero_s"]["max"].get<double>(), 130.0, 1e-9);
}

TEST(PlayFiguresTest, TheStartIsReadAtMinuteThreeAndTheEndAtTheLastSample) {
    auto balance = [](int atThree, int atEnd, double end) {
        return [=](double t) {
            json s = Paying(t, 1.5, 0.9);
            s["coins"] = t >= end ? atEnd : t < 170 ? 100 : t < 190 ? atThree : 50;
            return s;
        };
    };
    const json f = PlayFigures::Of(
        Study(10, {Game(1, 600, balance(140, 900, 600)), Game(2, 600, balance(100, 20, 600)),
                   Game(3, 120, balance(300, 7, 120))}));  // ended before minute 3
    EXPECT_EQ(f["grew_by_3"], json({{"yes", 1}, {"of", 2}}));
    EXPECT_EQ(f["coins_at_3"]["n"], 2);
    EXPECT_NEAR(f["coins_at_3"]["median"].get<double>(), 120.0, 1e-9);
    EXPECT_NEAR(f["end_coins"]["median"].get<double>(), 20.0, 1e-9);
    EXPECT_NEAR(f["end_coins"]["max"].get<double>(), 900.0, 1e-9);
    // Shorter than ten minutes: nothing settled to speak of.
    EXPECT_TRUE(f["return_from_10"]["median"].is_null());
}

// Data written before the balance was watched still gives its returns; the
// figures it cannot give are empty, not zero.
TEST(PlayFiguresTest, DataWithoutTheWatchedBalanceGivesEmptyFigures) {
    const json f = PlayFigures::Of(
        Study(20, json::array({Game(1, 1200, [](double t) { return Paying(t, 1.5, 0.9); })})));
    EXPECT_NEAR(f["spans"][1]["return"]["median"].get<double>(), 0.9, 1e-9);
    for (const char* key : {"low_share", "zero_share", "longest_zero_s", "lowest_by_30"})
        EXPECT_EQ(f[key]["n"], 0) << key;
    for (const char* key : {"ran_low_by_30", "waited_over_2_min"})
        EXPECT_EQ(f[key], json({{"yes", 0}, {"of", 0}})) << key;
    const json empty = PlayFigures::Of(json{{"kind", "play"}, {"runs", json::array()}});
    EXPECT_EQ(empty["games"], 0);
    EXPECT_TRUE(empty["return_from_10"]["median"].is_null());
}
