#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "support/TempFolder.h"

namespace {

// A dump that is missing, malformed or without "now" gives a default date. If both dumps fail that
// way their difference is 0, and the check for 120 seconds fails instead of throwing.
engine::DateTime DumpedNow(const std::string& path) {
    std::ifstream in(path);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (!dump.is_object() || !dump.contains("now"))
        return {};
    auto parsed = engine::DateTime::Parse(dump["now"].get<std::string>());
    return parsed ? parsed.value() : engine::DateTime{};
}

// On a fixed step the player's day moves with game time, so two minutes of
// play are two minutes to the calendar and the shop however fast they ran.
TEST(PlayerRunTest, ThePlayersClockMovesWithGameTimeOnAFixedStep) {
    TempFolder tmp("coin-player");
    std::ofstream(tmp.Path("s.txt")) << "wait 10\ndump " << tmp.Path("a.json")
                                     << "\nwait 120\ndump " << tmp.Path("b.json") << "\nquit\n";
    const std::string cmd = std::string(COIN_BINARY_DIR) +
                            "/bin/coinpusher --headless --fixed-dt 0.0166667 --seed 2 --player "
                            "--script " +
                            tmp.Path("s.txt") + " --data-dir " + tmp.Path("data") +
                            " >/dev/null 2>&1";
    // The wall time spans the whole process, start-up included, so it is an upper bound on the
    // real time between the dumps.
    const engine::DateTime before = engine::DateTime::SystemNow();
    const int status = std::system(cmd.c_str());
    const double wall = (engine::DateTime::SystemNow() - before).TotalSeconds();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const double seen =
        (DumpedNow(tmp.Path("b.json")) - DumpedNow(tmp.Path("a.json"))).TotalSeconds();
    // The two checks work together: if the whole run took under 100 real seconds, a clock
    // following the wall could not have moved 120 between the dumps.
    EXPECT_NEAR(seen, 120.0, 0.1);
    EXPECT_LT(wall, 100.0) << "too slow a machine to tell game time from wall time";
}

// The timeline's closing sample counts each credit source as the player's
// meter does, so the lab's report shows where a run's coins came from.
TEST(PlayerRunTest, TheTimelineCountsCoinsBySourceAsTheMeterDoes) {
    TempFolder tmp("coin-player");
    const std::string cmd = std::string(COIN_BINARY_DIR) +
                            "/bin/coinpusher --headless --fixed-dt 0.0166667 --seed 3 --player "
                            "--seconds 90 --stats --timeline " +
                            tmp.Path("t.jsonl") + " --data-dir " + tmp.Path("data") + " > " +
                            tmp.Path("stats.json") + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream statsIn(tmp.Path("stats.json"));
    const nlohmann::json stats = nlohmann::json::parse(statsIn, nullptr, false);
    ASSERT_TRUE(stats.is_object() && stats.contains("meter"));
    std::ifstream timeline(tmp.Path("t.jsonl"));
    std::string line, last;
    // The watched balance: running counts that only grow and never pass the
    // time played, the time at 0 within the time below 20, and the lowest
    // balance since the sample before at most the balance now.
    nlohmann::json before = {{"low_s", 0.0}, {"zero_s", 0.0}, {"longest_zero_s", 0.0}};
    while (std::getline(timeline, line)) {
        last = line;
        const nlohmann::json s = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(s.is_object()) << line;
        for (const char* k : {"low_s", "zero_s", "longest_zero_s"})
            EXPECT_GE(s[k].get<double>(), before[k].get<double>()) << k << " in " << line;
        EXPECT_LE(s["low_s"].get<double>(), s["t"].get<double>() + 1e-6) << line;
        EXPECT_LE(s["zero_s"].get<double>(), s["low_s"].get<double>() + 1e-9) << line;
        EXPECT_LE(s["longest_zero_s"].get<double>(), s["zero_s"].get<double>() + 1e-9) << line;
        if (s["min_coins"].is_null())
            EXPECT_EQ(s["coins"], 0) << "no lowest balance only before the first coin: " << line;
        else
            EXPECT_LE(s["min_coins"].get<int>(), s["coins"].get<int>()) << line;
        before = s;
    }
    const nlohmann::json end = nlohmann::json::parse(last, nullptr, false);
    ASSERT_TRUE(end.is_object() && end.contains("end")) << last;
    const nlohmann::json& meter = stats["meter"];
    int64_t beyondFront = 0;
    for (const char* source : {"slot", "features", "bonus_games", "videos", "calendar", "shop",
                               "quests", "level_up", "offline", "regen", "gift"}) {
        ASSERT_TRUE(end.contains(source)) << source;
        EXPECT_EQ(end[source], meter.value(source, nlohmann::json(0))) << source;
        beyondFront += end[source].get<int64_t>();
    }
    EXPECT_EQ(end["won"], meter["front"]) << "coins credited at the front, boosts included";
    EXPECT_EQ(end["dropped"], meter["dropped"]);
    EXPECT_GT(beyondFront, 0) << "a first run's player is credited beyond the front: " << last;
}

}  // namespace
