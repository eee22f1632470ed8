#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/store/KeyValueStore.h"
#include "support/ChildGame.h"
#include "support/StoredPieces.h"

namespace {

namespace fs = std::filesystem;

// The real executable ended in the middle of a level-up's coin flight, by a
// kill or by a player closing it, and then started again on its data folder.
class LevelUpRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised names hold '/', which would leave the folder above behind.
        std::replace(name.begin(), name.end(), '/', '-');
        dir = fs::temp_directory_path() / (Prefix() + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
        fs::create_directories(data);
    }
    void TearDown() override {
        game.Kill();
        fs::remove_all(dir);
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
            EXPECT_NE(e.path().filename().string().rfind(Prefix(), 0), 0u)
                << e.path() << " is left behind";
    }
    static std::string Prefix() { return "coinpusher-levelup-" + std::to_string(::getpid()) + "-"; }

    // Past the guide, with 100 coins, saved just now, one experience point
    // short of level 2, and the tray's one coin just past its front edge, so
    // the start wins it and levels up.
    void SeedRecord() {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        ASSERT_TRUE(store.ok()) << store.error().message;
        const nlohmann::json coin = testsupport::PieceAtTheFrontEdge("Vo_Coin");
        const nlohmann::json record = {{"GuideIndex", 5},
                                       {"Level", 1},
                                       {"Xp", 30.0},
                                       {"CoinAmount", 100},
                                       {"OnlineTime", engine::DateTime::Now().ToRoundTripString()},
                                       {"CoinInfos", nlohmann::json::array({coin})}};
        ASSERT_TRUE(store.value()->SetString("Game_Key_Info", record.dump()).ok());
    }
    // Starts the game on the script's lines; returns at once.
    void Start(const std::string& lines, const std::vector<std::string>& args) {
        const fs::path script = dir / "script.txt";
        std::ofstream(script) << lines;
        std::vector<std::string> all = {testsupport::ChildGame::Program(),
                                        "--headless",
                                        "--seed",
                                        "5",
                                        "--data-dir",
                                        data.string(),
                                        "--script",
                                        script.string()};
        all.insert(all.end(), args.begin(), args.end());
        game.Start(all, dir / "out.txt", dir / "err.txt");
    }
    int Wait(double seconds) { return game.Wait(seconds); }
    bool WaitFor(const fs::path& file, double seconds) { return game.WaitFor(file, seconds); }
    void Kill() { game.Kill(); }
    nlohmann::json Stored(const char* key) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        if (!store.ok())
            return {};
        return nlohmann::json::parse(store.value()->GetString(key), nullptr, false);
    }
    std::string Err() {
        std::ifstream in(dir / "err.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    fs::path data;
    testsupport::ChildGame game;
};

struct EndCase {
    const char* name;
    bool kill;
};

class LevelUpEndTest : public LevelUpRunTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LevelUpEndTest, CoinsStillFlyingWhenTheGameEndsArePaidAtTheNextStart) {
    const EndCase& c = GetParam();
    SeedRecord();
    const fs::path marker = dir / "collected.json";
    // The collect sends 24 coins on flights of up to 2.4 s, and the game
    // ends a moment later.
    Start("wait 4\npress Vo_LevelUpPanel/BtnCollect\ndump " + marker.string() + "\n" +
              (c.kill ? "wait 60\n" : "wait 0.3\nquit\n"),
          {"--seconds", "90"});
    ASSERT_TRUE(WaitFor(marker, 60)) << Err();
    if (c.kill)
        Kill();
    else
        ASSERT_EQ(Wait(30), 0) << Err();
    const nlohmann::json left = Stored("Player_Meter");
    ASSERT_EQ(Stored("Game_Key_Info")["Level"], 2) << Err();
    ASSERT_LT(left["all"].value("level_up", 0), 24) << "ended before the last coin landed";

    Start("wait 6\nquit\n", {"--fixed-dt", "0.0166667"});
    ASSERT_EQ(Wait(60), 0) << Err();
    const nlohmann::json record = Stored("Game_Key_Info");
    const nlohmann::json meter = Stored("Player_Meter");
    EXPECT_EQ(record["Level"], 2);
    EXPECT_EQ(meter["all"].value("level_up", 0), 24) << "the whole bonus, once";
    EXPECT_EQ(record.value("LevelUpCoinAmount", -1), 0);
    // Every credit the meter counts is in the balance, and nothing else.
    int credits = 0;
    for (const auto& [source, n] : meter["all"].items())
        if (source != "dropped" && source != "lost" && source != "slot")
            credits += n.get<int>();
    EXPECT_EQ(record["CoinAmount"].get<int>(), 100 + credits - meter["all"].value("dropped", 0));
}

INSTANTIATE_TEST_SUITE_P(Ends, LevelUpEndTest,
                         ::testing::Values(EndCase{"Killed", true}, EndCase{"Closed", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
