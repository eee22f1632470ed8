#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/ChildGame.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A real game, headless, started in the background on one data folder.
struct Game {
    testsupport::ChildGame process;
    fs::path out;
    fs::path err;
};

// Two real games on one data folder, each its own process.
class DataFolderRunTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("coinpusher-folder-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(GetParam()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
    }
    void TearDown() override {
        games.clear();
        fs::remove_all(dir);
    }

    Game& Start(const std::string& name, const std::vector<std::string>& args) {
        Game& g = games.emplace_back();
        g.out = dir / (name + ".out");
        g.err = dir / (name + ".err");
        std::vector<std::string> all = {testsupport::ChildGame::Program(), "--headless", "--stats",
                                        "--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        g.process.Start(all, g.out, g.err);
        return g;
    }
    // Waits up to `seconds` for the game to end; false if it is still running.
    static bool Wait(Game& g, double seconds) {
        return g.process.Wait(seconds, std::chrono::milliseconds(20)) != -1;
    }
    // The coins dropped over all time as the folder's store holds them, read
    // without writing to it; -1 while there are none.
    int StoredDropped() const {
        sqlite3* db = nullptr;
        int dropped = -1;
        if (sqlite3_open_v2((data / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key='Player_Meter'", -1, &st,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(st, 0);
                const auto meter = text ? nlohmann::json::parse(reinterpret_cast<const char*>(text),
                                                                nullptr, false)
                                        : nlohmann::json();
                if (meter.is_object() && meter["all"].is_object() &&
                    meter["all"]["dropped"].is_number_integer())
                    dropped = meter["all"]["dropped"].get<int>();
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return dropped;
    }
    // Until the game has saved a dropped coin, well into play; false if it
    // ends or takes too long.
    bool WaitUntilPlaying(Game& g) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            if (fs::exists(data / "prefs.sqlite") && StoredDropped() > 0)
                return true;
            if (Wait(g, 0.1))
                return false;
        }
        return false;
    }

    fs::path dir;
    fs::path data;
    std::list<Game> games;
};

// However the first game ends (closed by SIGTERM, or killed outright), a
// second game on its folder is turned away while it plays, and the folder
// opens with the first game's play once it is gone.
TEST_P(DataFolderRunTest, ASecondGameIsTurnedAwayWhileTheFirstPlaysAndTheFolderOpensAfter) {
    const int endFirst = GetParam();
    Game& first = Start("first", {"--seconds", "600", "--seed", "5", "--autoplay"});
    ASSERT_TRUE(WaitUntilPlaying(first)) << ReadAll(first.err);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string logBefore = ReadAll(data / "coinpusher.log");

    Game& second = Start("second", {"--seconds", "2", "--fixed-dt", "0.0166667", "--autoplay"});
    ASSERT_TRUE(Wait(second, 120));
    const std::string said = ReadAll(second.err);
    EXPECT_EQ(second.process.ExitCode(), 3) << said;
    EXPECT_NE(said.find("another game is already playing on the data folder " + data.string()),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadAll(second.out), "") << "a game turned away reports no figures";
    EXPECT_EQ(ReadAll(data / "coinpusher.log"), logBefore) << "nor writes to the first's log";
    EXPECT_FALSE(Wait(first, 0)) << "the first game plays on";

    ASSERT_TRUE(first.process.Signal(endFirst));
    ASSERT_TRUE(Wait(first, 60));
    const int stored = StoredDropped();
    ASSERT_GT(stored, 0);
    if (endFirst == SIGKILL) {
        EXPECT_EQ(first.process.Signalled(), SIGKILL);
    } else {
        EXPECT_EQ(first.process.ExitCode(), 0) << ReadAll(first.err);
        const auto stats = nlohmann::json::parse(ReadAll(first.out), nullptr, false);
        ASSERT_TRUE(stats.is_object()) << ReadAll(first.out);
        EXPECT_EQ(stats["meter"]["dropped"].get<int>(), stored) << "its play is all saved";
    }

    // No autoplay: the third game drops nothing, so it shows the first's play.
    Game& third = Start("third", {"--seconds", "2", "--fixed-dt", "0.0166667"});
    ASSERT_TRUE(Wait(third, 120));
    ASSERT_EQ(third.process.ExitCode(), 0) << ReadAll(third.err);
    const auto resumed = nlohmann::json::parse(ReadAll(third.out), nullptr, false);
    ASSERT_TRUE(resumed.is_object()) << ReadAll(third.out);
    EXPECT_EQ(resumed["meter"]["dropped"].get<int>(), stored);
}

INSTANTIATE_TEST_SUITE_P(Ends, DataFolderRunTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& param) {
                             return std::string(param.param == SIGKILL ? "Killed" : "Closed");
                         });

}  // namespace
