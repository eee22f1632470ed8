#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int code = -1;
    std::string out;
};

RunResult Launch(const std::string& args) {
    const std::string cmd =
        std::string(COIN_BINARY_DIR) + "/bin/coinpusher " + args + " 2>/dev/null";
    RunResult run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return run;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        run.out.append(buf.data(), n);
    const int status = pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    EXPECT_GE(stats["sim_seconds"].get<double>(), 31.0 - 1e-3);
    EXPECT_GT(stats["frames"].get<int>(), 1800);

    auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
    ASSERT_TRUE(store.ok()) << store.error().message;
    auto record = nlohmann::json::parse(store.value()->GetString("Game_Key_Info"), nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["CoinAmount"], 1);
}

TEST_F(HeadlessRunTest, StartCoinsAreSetAndSaved) {
    RunResult run = Launch(
        "--headless --fixed-dt 0.05 --seconds 3 --coins 1000 --stats --data-dir " + dir.string());
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(nlohmann::json::parse(run.out)["coins"], 1000);
    auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(nlohmann::json::parse(store.value()->GetString("Game_Key_Info"))["CoinAmount"], 1000);
}

TEST_F(HeadlessRunTest, ADamagedDatabaseIsKeptAsideAndTheGameStillStarts) {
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
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("damaged") != std::string::npos)
            keptAside = true;
    EXPECT_TRUE(keptAside);
}

TEST_F(HeadlessRunTest, BadFlagsExitWithTwo) {
    EXPECT_EQ(Launch("--frames").code, 2);
    EXPECT_EQ(Launch("--nonsense").code, 2);
    EXPECT_EQ(Launch("--version").code, 0);
}

}  // namespace

namespace {

TEST(HeadlessRunUnwritable, ADataDirectoryThatCannotBeWrittenStillStartsTheGame) {
    RunResult run =
        Launch("--headless --fixed-dt 0.05 --frames 5 --stats --data-dir /proc/coinpusher-nope");
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(nlohmann::json::parse(run.out, nullptr, false).is_object()) << run.out;
}

}  // namespace
