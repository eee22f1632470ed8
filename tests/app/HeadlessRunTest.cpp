#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/CoresAvailable.h"
#include "engine/store/KeyValueStore.h"
#include "game/board/BoardLayout.h"
#include "game/board/BoardStats.h"

namespace {

namespace fs = std::filesystem;

// Code stays -1 when the process couldn't be started or was ended by a signal. Out holds standard
// output only, unless a test fills it itself.
struct RunResult {
    int code = -1;
    std::string out;
};

// Runs the game through the shell and waits for it to end. Standard error is thrown away so that
// the output of a --stats run can be parsed as JSON from its first character.
RunResult Launch(const std::string& args) {
    const std::string cmd =
        std::string(COIN_BINARY_DIR) + "/bin/coinpusher " + args + " 2>/dev/null";
    RunResult run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return run;
    std::array<char, 4096> buf{};
    size_t n;
    // Reads until the child closes its end. The pipe must be drained before pclose waits, or a
    // child with more output than the pipe holds would block and never exit.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        run.out.append(buf.data(), n);
    const int status = pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name give each test its own directory, even when tests run
        // in parallel. It is only removed, not created: a test that puts files in it first has to
        // create it.
        dir = fs::temp_directory_path() /
              ("coinpusher-run-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(HeadlessRunTest, ThirtyOneSecondsFromAFirstRunSaveTheRegeneratedCoin) {
    RunResult run = Launch(
        "--headless --fixed-dt 0.0166667 --seconds 31 --seed 1 --stats --data-dir " + dir.string());
    ASSERT_EQ(run.code, 0) << run.out;
    auto stats = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << run.out;
    EXPECT_EQ(stats["coins"], 1);
    EXPECT_EQ(stats["level"], 1);
    // The clock is a sum of rounded steps, hence the small slack. At 0.0166667 s a step, 31 s
    // takes about 1860 frames, so the bound of 1800 below leaves room.
    EXPECT_GE(stats["sim_seconds"].get<double>(), 31.0 - 1e-3);
    EXPECT_GT(stats["frames"].get<int>(), 1800);

    auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
    ASSERT_TRUE(store.ok()) << store.error().message;
    auto record = nlohmann::json::parse(store.value()->GetString("Game_Key_Info"), nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["CoinAmount"], 1);
}

// Gives null when the store can't be opened and a discarded value when the text doesn't parse, so
// callers that need a record check is_object() first.
nlohmann::json StoredRecord(const fs::path& dir) {
    auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
    if (!store.ok())
        return nullptr;
    return nlohmann::json::parse(store.value()->GetString("Game_Key_Info"), nullptr, false);
}

TEST_F(HeadlessRunTest, StartCoinsAreSetAndSaved) {
    RunResult run = Launch(
        "--headless --fixed-dt 0.05 --seconds 3 --coins 1000 --stats --data-dir " + dir.string());
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(nlohmann::json::parse(run.out)["coins"], 1000);
    EXPECT_EQ(StoredRecord(dir)["CoinAmount"], 1000);
}

// The balance is set while the preload page shows, before the board is laid
// again: the stored tray must come through untouched.
TEST_F(HeadlessRunTest, StartCoinsLeaveTheStoredTrayAsItWas) {
    ASSERT_EQ(Launch("--headless --fixed-dt 0.0166667 --seconds 12 --seed 3 --autoplay --coins 50 "
                     "--data-dir " +
                     dir.string())
                  .code,
              0);
    const nlohmann::json before = StoredRecord(dir);
    ASSERT_TRUE(before.is_object());
    // Without this, two empty trays would compare equal at the end and the test would pass without
    // proving anything.
    ASSERT_GT(before["CoinInfos"].size(), 10u);

    // 1.5 s: the game scene and its preload page, not yet the board.
    ASSERT_EQ(
        Launch("--headless --fixed-dt 0.05 --frames 30 --coins 777 --data-dir " + dir.string())
            .code,
        0);
    const nlohmann::json after = StoredRecord(dir);
    EXPECT_EQ(after["CoinAmount"], 777);
    // Comparing inside EXPECT_TRUE keeps a failure message down to the two sizes; EXPECT_EQ would
    // print both piece lists in full.
    EXPECT_TRUE(after["CoinInfos"] == before["CoinInfos"])
        << "stored " << after["CoinInfos"].size() << " pieces, had " << before["CoinInfos"].size();
}

TEST_F(HeadlessRunTest, FillLaysCoinsOnTheRestoredBoard) {
    // The second run restores the board the first one left and lays the fill on top.
    const std::string common = "--headless --fixed-dt 0.0166667 --stats --data-dir " + dir.string();
    RunResult first = Launch(common + " --seconds 4");
    ASSERT_EQ(first.code, 0) << first.out;
    const int before = nlohmann::json::parse(first.out)["pieces_on_tray"].get<int>();
    RunResult filled = Launch(common + " --seconds 3 --fill 300");
    ASSERT_EQ(filled.code, 0) << filled.out;
    const auto stats = nlohmann::json::parse(filled.out);
    const int after = stats["pieces_on_tray"].get<int>();
    // A few of the laid coins may already have been pushed off in the seconds it ran.
    EXPECT_GT(after, before + 250);
    // The fill may add no more than was asked for. With 200 pieces before, 451 to 500 are accepted
    // after.
    EXPECT_LE(after, before + 300);
    EXPECT_EQ(stats["pieces_escaped"], 0);
}

TEST_F(HeadlessRunTest, ADamagedDatabaseIsKeptAsideAndTheGameStillStarts) {
    // The fixture leaves the directory missing, so it has to be made before the broken file can be
    // put where the game looks for its store.
    fs::create_directories(dir);
    {
        FILE* f = fopen((dir / "prefs.sqlite").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("this is not a database, but somebody's data", f);
        fclose(f);
    }
    RunResult run =
        Launch("--headless --fixed-dt 0.05 --frames 10 --stats --data-dir " + dir.string());
    ASSERT_EQ(run.code, 0);
    bool keptAside = false;
    // The file's new name is matched only by the word "damaged" in it, so the rest of the name is
    // free to change.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("damaged") != std::string::npos)
            keptAside = true;
    EXPECT_TRUE(keptAside);
}

TEST_F(HeadlessRunTest, BadFlagsExitWithTwo) {
    // A flag without its value and an unknown flag both have to give 2, while --version ends
    // normally.
    EXPECT_EQ(Launch("--frames").code, 2);
    EXPECT_EQ(Launch("--nonsense").code, 2);
    EXPECT_EQ(Launch("--version").code, 0);
}

// Found at start, before any window or store: no run is wasted and nothing
// is left behind.
TEST_F(HeadlessRunTest, AScreenshotOrTimelinePathThatCannotBeWrittenStopsTheStartWithTwo) {
    fs::create_directories(dir / "folder");
    {
        FILE* f = fopen((dir / "file").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    // Four ways for a path to fail: its parent is missing, it is a directory itself, its parent is
    // a plain file, and it lies in /proc, where new files are refused.
    const fs::path paths[] = {dir / "missing" / "x.png", dir / "folder", dir / "file" / "x.png",
                              "/proc/coinpusher-shot.png"};
    for (const std::string flag : {"--screenshot", "--timeline"})
        for (const fs::path& path : paths) {
            SCOPED_TRACE(flag + " " + path.string());
            // Launch can't be used here: it drops standard error, and this test needs both streams
            // to find the message. Only the timeline case runs headless; the screenshot case must
            // stop before it would need a window.
            const std::string cmd = std::string(COIN_BINARY_DIR) + "/bin/coinpusher --frames 5 " +
                                    (flag == "--timeline" ? "--headless " : "") + flag + " " +
                                    path.string() + " --data-dir " + (dir / "data").string() +
                                    " 2>&1";
            RunResult run;
            FILE* p = popen(cmd.c_str(), "r");
            ASSERT_NE(p, nullptr);
            std::array<char, 4096> buf{};
            size_t n;
            while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
                run.out.append(buf.data(), n);
            const int status = pclose(p);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << run.out;
            EXPECT_NE(run.out.find("coinpusher: " + flag + ": "), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(path.string()), std::string::npos) << run.out;
            // The data directory is the sign of a start that went too far. It is checked after
            // each of the eight launches, so the failing flag and path are named by the trace.
            EXPECT_FALSE(fs::exists(dir / "data")) << "started before the check";
        }
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        left.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison. Only
    // the two entries this test made may be left.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"file", "folder"}));
}

}  // namespace

namespace {

TEST(HeadlessRunUnwritable, ADataDirectoryThatCannotBeWrittenStillStartsTheGame) {
    // Launch is visible here because all unnamed namespaces in one source file are the same
    // namespace. No fixture is needed, as nothing can be created under /proc.
    RunResult run =
        Launch("--headless --fixed-dt 0.05 --frames 5 --stats --data-dir /proc/coinpusher-nope");
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(nlohmann::json::parse(run.out, nullptr, false).is_object()) << run.out;
}

}  // namespace

namespace {

// Everything that is not a wall-clock measurement.
nlohmann::json GameFigures(const std::string& out) {
    // Output that isn't an object is returned as parsed, without the erasing, so the caller can
    // still test is_object() and print the text.
    auto j = nlohmann::json::parse(out, nullptr, false);
    if (j.is_object()) {
        j.erase("physics_step_ms");
        j.erase("frame_ms");
        j.erase("frame_cpu_ms");
    }
    return j;
}

TEST_F(HeadlessRunTest, QuestPiecesWonDuringAutoplayAreCountedInTheSave) {
    // A saved tray with three quest pieces hanging over the front edge, the
    // rest of it empty: the autoplay's game restores it and wins them.
    fs::create_directories(dir);
    {
        auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
        ASSERT_TRUE(store.ok());
        nlohmann::json pieces = nlohmann::json::array();
        const std::pair<int, float> items[] = {{4, -15.2f}, {10, -14.f}, {23, -12.8f}};
        for (const auto& [piece, x] : items)
            pieces.push_back({{"Type", "Vo_Item"},
                              {"Index", piece},
                              {"PosX", x},
                              {"PosY", -0.05},
                              {"PosZ", -2.45},
                              {"RotationX", 0.0},
                              {"RotationY", 0.0},
                              {"RotationZ", 0.0},
                              {"Scale", 1.0},
                              {"isCoinRo", false},
                              {"isFriction", false}});
        const nlohmann::json record = {{"GuideIndex", 5},   {"Level", 2},
                                       {"CoinAmount", 300}, {"HammerCount", 1},
                                       {"QuestIndex", -1},  {"CoinInfos", pieces}};
        EXPECT_TRUE(store.value()->SetString("Game_Key_Info", record.dump()));
        ASSERT_TRUE(store.value()->Flush().ok());
    }
    RunResult run = Launch(
        "--headless --fixed-dt 0.0166667 --seconds 40 --seed 7 --autoplay --stats --data-dir " +
        dir.string());
    ASSERT_EQ(run.code, 0) << run.out;
    auto stats = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << run.out;
    const int won = stats["pieces_won_by_pool"].value("Vo_Item", 0);
    EXPECT_GE(won, 3);
    auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
    ASSERT_TRUE(store.ok());
    const auto record = nlohmann::json::parse(store.value()->GetString("Game_Key_Info"));
    const auto& table = record["QuestInfos"];
    ASSERT_EQ(table.size(), 8u);
    int counted = 0;
    for (const auto& item : table)
        for (int c : item["Count"])
            counted += c;
    EXPECT_EQ(counted, won) << "every piece won is in the record";
    EXPECT_GE(table[1]["Count"][1].get<int>(), 1) << "piece 4";
    EXPECT_GE(table[3]["Count"][1].get<int>(), 1) << "piece 10";
    EXPECT_GE(table[7]["Count"][2].get<int>(), 1) << "piece 23";
}

// The meter's figures account for every coin of the balance: what the
// credits brought minus what the taps dropped is the balance's change, in the
// run's figures and in the store it leaves, across two runs and two days.
TEST_F(HeadlessRunTest, TheMetersSumsMatchTheBalanceChangesOfSeededRuns) {
    // Adds up the coins from each named source. A source missing from the meter fails the test and
    // counts as 0. A new way of earning coins has to be added to this list, or the balance sums
    // below stop matching.
    auto credits = [](const nlohmann::json& m) {
        int64_t sum = 0;
        for (const char* source : {"front", "features", "bonus_games", "videos", "calendar", "shop",
                                   "quests", "level_up", "offline", "regen", "gift"}) {
            EXPECT_TRUE(m.contains(source)) << source;
            sum += m.value(source, int64_t{0});
        }
        return sum;
    };
    // Opens the store anew on each call and returns the game record and the meter. Call it only
    // after a run has ended, so that it reads what that run left.
    auto stored = [&] {
        auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
        EXPECT_TRUE(store.ok());
        return std::pair{
            nlohmann::json::parse(store.value()->GetString("Game_Key_Info"), nullptr, false),
            nlohmann::json::parse(store.value()->GetString("Player_Meter"), nullptr, false)};
    };
    const std::string common =
        "--headless --fixed-dt 0.0166667 --autoplay --stats --data-dir " + dir.string() + " ";

    const RunResult first = Launch(common + "--seconds 90 --seed 7 --coins 300");
    ASSERT_EQ(first.code, 0);
    const auto a = nlohmann::json::parse(first.out, nullptr, false);
    ASSERT_TRUE(a.is_object()) << first.out;
    const auto& ma = a["meter"];
    EXPECT_GT(ma["dropped"].get<int>(), 100);
    EXPECT_GT(ma["front"].get<int>(), 0);
    EXPECT_EQ(ma["dropped"], a["coins_dropped"]) << "every paid tap, and nothing else";
    EXPECT_EQ(ma["lost"], a["pieces_lost"]);
    // Start balance plus credits minus drops has to be the end balance. For example, 300 coins,
    // 250 credited and 400 dropped leave 150: 150 - 300 equals 250 - 400.
    EXPECT_EQ(a["coins"].get<int64_t>() - 300, credits(ma) - ma["dropped"].get<int64_t>()) << ma;
    auto [recordA, meterA] = stored();
    EXPECT_EQ(recordA["CoinAmount"], a["coins"]);
    EXPECT_EQ(meterA["all"], ma) << "the stored meter is the one the run ended with";
    ASSERT_EQ(meterA["days"].size(), 1u);

    // A day and a half later, from where the first run left the balance.
    const RunResult second = Launch(common + "--seconds 60 --seed 8 --clock-offset 36");
    ASSERT_EQ(second.code, 0);
    const auto b = nlohmann::json::parse(second.out, nullptr, false);
    ASSERT_TRUE(b.is_object()) << second.out;
    const auto& mb = b["meter"];
    EXPECT_GT(mb["dropped"].get<int>(), ma["dropped"].get<int>());
    // The meter's totals carry on from the first run, so the second run's share is the difference
    // of the two. Comparing mb alone with the change in coins would count the first run twice.
    EXPECT_EQ(
        b["coins"].get<int64_t>() - a["coins"].get<int64_t>(),
        (credits(mb) - mb["dropped"].get<int64_t>()) - (credits(ma) - ma["dropped"].get<int64_t>()))
        << mb;
    auto [recordB, meterB] = stored();
    EXPECT_EQ(recordB["CoinAmount"], b["coins"]);
    EXPECT_EQ(meterB["all"], mb);
    // Thirty-six hours on is a later date at whatever hour the test runs: 10:00 becomes 22:00 the
    // next day, 20:00 becomes 08:00 two days on. A day skipped in between must get no entry.
    ASSERT_EQ(meterB["days"].size(), 2u);
    EXPECT_EQ(meterB["days"][0]["dropped"], ma["dropped"]) << "the first day is as it was";
    EXPECT_EQ(meterB["days"][1]["dropped"].get<int64_t>(),
              mb["dropped"].get<int64_t>() - ma["dropped"].get<int64_t>());
}

TEST(HeadlessRunDeterminism, TheSameSeedAndStepPlayTheSameGame) {
    namespace fs = std::filesystem;
    // Each run gets an empty directory of its own. With a shared one the second run would restore
    // the first one's board and couldn't play the same game.
    const fs::path a = fs::temp_directory_path() / ("cp-det-a-" + std::to_string(::getpid()));
    const fs::path b = fs::temp_directory_path() / ("cp-det-b-" + std::to_string(::getpid()));
    fs::remove_all(a);
    fs::remove_all(b);
    const std::string args =
        "--headless --fixed-dt 0.0166667 --seconds 25 --seed 11 --autoplay --coins 300 --stats ";
    RunResult first = Launch(args + "--data-dir " + a.string());
    RunResult second = Launch(args + "--data-dir " + b.string());
    ASSERT_EQ(first.code, 0);
    ASSERT_EQ(second.code, 0);
    const auto fa = GameFigures(first.out), fb = GameFigures(second.out);
    ASSERT_TRUE(fa.is_object()) << first.out;
    EXPECT_EQ(fa, fb);
    // Two runs that did nothing would also be equal, so the game must really have been played.
    EXPECT_GT(fa["coins_dropped"].get<int>(), 30);
    EXPECT_EQ(fa["pieces_escaped"], 0);
    // Loads a saved record without its three time fields, which are left out of the comparison;
    // everything else in the two saves has to be identical.
    auto record = [](const fs::path& dir) {
        auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
        auto j = nlohmann::json::parse(store.value()->GetString("Game_Key_Info"));
        j.erase("OnlineTime");
        j.erase("CollectTime");
        j.erase("QuestTime");
        return j;
    };
    EXPECT_EQ(record(a), record(b));
    fs::remove_all(a);
    fs::remove_all(b);
}

}  // namespace

namespace {

// Plays each game of `args` in its own process, as many at a time as this process has
// cores: on a two-core machine 32 games at once would only share two cores and hold
// 32 games' memory, and each would take sixteen times as long to finish.
std::vector<RunResult> LaunchAll(const std::vector<std::string>& args) {
    std::vector<RunResult> results(args.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < args.size(); i = next++)
            results[i] = Launch(args[i]);
    };
    const std::size_t workers =
        std::min(args.size(), static_cast<std::size_t>(engine::CoresAvailable()));
    std::vector<std::thread> pool;
    for (std::size_t w = 0; w < workers; ++w)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    return results;
}

// The board's payout with pieces resting one by one against the board as it rested before
// (island sleeping, kept selectable as "board_physics": "classic"), side by side over the same
// seeded autoplays: sixteen seeds of six minutes, where one seed's figures on one board swing
// by a third and more with a jackpot or a coin bag won or not. The test takes every core it
// may use (tests/CMakeLists.txt gives it the machine and a time-out for two cores).
TEST(HeadlessRunLong, RestingPieceByPiecePaysAsTheClassicBoardDid) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("cp-pay-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path classic = root / "classic.json";
    { std::ofstream(classic) << R"({"board_physics": "classic"})"; }
    const int seeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::vector<std::string> runs;
    for (int seed : seeds) {
        for (bool isClassic : {true, false}) {
            const fs::path dir = root / (std::to_string(seed) + (isClassic ? "c" : "p"));
            std::string args =
                "--headless --fixed-dt 0.0166667 --seconds 360 --autoplay --coins 1000 "
                "--stats --seed " +
                std::to_string(seed) + " --data-dir " + dir.string();
            if (isClassic)
                args += " --settings " + classic.string();
            runs.push_back(args);
        }
    }
    struct Totals {
        int dropped = 0, won = 0, lost = 0, onTray = 0;
    } totals[2];
    // Each seed's side losses per coin on both boards, for the paired difference's spread.
    std::vector<double> lostPerDrop[2];
    const std::vector<RunResult> results = LaunchAll(runs);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RunResult& run = results[i];
        ASSERT_EQ(run.code, 0) << run.out;
        const auto stats = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(stats.is_object()) << run.out;
        EXPECT_EQ(stats["pieces_escaped"], 0);
        Totals& t = totals[i % 2];
        t.dropped += stats["coins_dropped"].get<int>();
        t.won += stats["pieces_won"].get<int>();
        t.lost += stats["pieces_lost"].get<int>();
        t.onTray += stats["pieces_on_tray"].get<int>();
        lostPerDrop[i % 2].push_back(stats["pieces_lost"].get<double>() /
                                     std::max(1, stats["coins_dropped"].get<int>()));
    }
    fs::remove_all(root);
    double meanDiff = 0.0;
    const std::size_t seedCount = lostPerDrop[0].size();
    for (std::size_t k = 0; k < seedCount; ++k)
        meanDiff += (lostPerDrop[1][k] - lostPerDrop[0][k]) / static_cast<double>(seedCount);
    double var = 0.0;
    for (std::size_t k = 0; k < seedCount; ++k) {
        const double d = lostPerDrop[1][k] - lostPerDrop[0][k] - meanDiff;
        var += d * d / static_cast<double>(seedCount - 1);
    }
    const double lostSe = std::sqrt(var / static_cast<double>(seedCount));
    auto per = [](int n, const Totals& t) { return static_cast<double>(n) / t.dropped; };
    const double wonClassic = per(totals[0].won, totals[0]), won = per(totals[1].won, totals[1]);
    const double lostClassic = per(totals[0].lost, totals[0]);
    const double lost = per(totals[1].lost, totals[1]);
    RecordProperty("won_per_drop_classic", std::to_string(wonClassic));
    RecordProperty("won_per_drop", std::to_string(won));
    RecordProperty("lost_per_drop_classic", std::to_string(lostClassic));
    RecordProperty("lost_per_drop", std::to_string(lost));
    RecordProperty("on_tray_classic", std::to_string(totals[0].onTray));
    RecordProperty("on_tray", std::to_string(totals[1].onTray));
    // Over 48 seeds (scripts/compare-board-physics.py plays them) the per-piece board wins
    // 0.98 of the classic board's pieces per coin and loses 0.96 at the sides. These sixteen
    // seeds are a draw where the classic board loses more at the sides: 0.93 once, 0.88 since
    // the game stopped showing interstitials (paired standard error about 4 %), with nothing
    // changed in the physics. The side losses must lie within 15 % or within three standard
    // errors, whichever is wider; the few-per-cent comparison is the 48-seed script's.
    const double lostBound = std::max(0.15, 3.0 * lostSe / lostClassic);
    RecordProperty("lost_ratio_bound", std::to_string(lostBound));
    EXPECT_NEAR(lost / lostClassic, 1.0, lostBound)
        << lost << " lost per coin against " << lostClassic << " (paired standard error " << lostSe
        << ")";
    EXPECT_NEAR((won + lost) / (wonClassic + lostClassic), 1.0, 0.20)
        << won + lost << " pieces off the tray per coin against " << wonClassic + lostClassic;
    EXPECT_GT(won / wonClassic, 0.75) << won << " won per coin against " << wonClassic;
    EXPECT_LT(won / wonClassic, 1.33) << won << " won per coin against " << wonClassic;
}

TEST(HeadlessRunLong, TenMinutesOfAutoplayLoseNothingOutOfTheCabinet) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("cp-long-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    RunResult run = Launch(
        "--headless --fixed-dt 0.0166667 --seconds 600 --seed 7 --autoplay --coins 1000 --stats "
        "--data-dir " +
        dir.string());
    fs::remove_all(dir);
    ASSERT_EQ(run.code, 0);
    auto stats = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << run.out;
    EXPECT_EQ(stats["pieces_escaped"], 0);
    // The side rails hold the pile along the pusher and end 5.45 behind the
    // front edge, so the gutters in front of them take a share of the pile
    // that keeps the board from giving back more than it takes, while the
    // front still wins more than the sides lose. Rails ending 4.5 behind the
    // edge let this seed win 2.7 pieces a loss, so the upper bound tells the
    // two boards apart; this one wins 1.4.
    const int won = stats["pieces_won"].get<int>(), lost = stats["pieces_lost"].get<int>();
    EXPECT_GT(won, lost) << won << " won at the front against " << lost << " lost at the sides";
    EXPECT_LT(won, 2 * lost) << won << " won at the front against " << lost << " lost at the sides";
    // Losses deeper than the open stretch in front of the rails fell in
    // along them.
    const float open = BoardLayout::kFrontZ - BoardLayout::kSideRailFrontZ;
    const int railBand =
        static_cast<int>(std::ceil(open / BoardStats::kBandDepth)) * BoardStats::kBandDepth;
    char firstAlongRails[8];
    std::snprintf(firstAlongRails, sizeof firstAlongRails, "%02d", railBand);
    int behindCorners = 0;
    for (const auto& [band, n] : stats["pieces_lost_by_depth"].items())
        if (band >= firstAlongRails)
            behindCorners += n.get<int>();
    EXPECT_LT(behindCorners, lost / 10)
        << behindCorners << " of " << lost << " side losses fell in along the rails";
    EXPECT_GT(stats["spins"].get<int>(), 0);
    EXPECT_GT(stats["coins_dropped"].get<int>(), 500);
    // Features were dropped and won, not only plain coins.
    EXPECT_GT(stats["pieces_won_by_pool"].size(), 5u);
}

}  // namespace
