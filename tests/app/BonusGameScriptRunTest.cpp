#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"
#include "support/StoredPieces.h"

namespace {

namespace fs = std::filesystem;

// The real executable, headless on a manual clock, on one data folder: a
// bonus game started with a ticket or a chip, the game killed (SIGKILL) or
// closed part way, and the next start.
class BonusGameScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("coinpusher-bonus-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
        // Every video is filled, short, and closed by the script.
        std::ofstream(dir / "settings.json")
            << R"({"ad_sim_fill_rate":1.0,"ad_sim_load_latency_seconds":0.2,)"
            << R"("ad_sim_show_duration_seconds":1.0})";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Command(const std::string& lines, double seconds) {
        const fs::path script = dir / "script.txt";
        std::ofstream(script) << lines;
        return std::string(COIN_BINARY_DIR) +
               "/bin/coinpusher --headless --fixed-dt 0.0166667 --seed 5 --seconds " +
               std::to_string(seconds) + " --data-dir " + data.string() + " --settings " +
               (dir / "settings.json").string() + " --script " + script.string() + " >" +
               (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    }
    // Runs `lines` (then quit); returns the exit code.
    int Play(const std::string& lines) {
        const int status = std::system(Command(lines + "quit\n", 120).c_str());
        err = Read(dir / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Runs `lines`, which end by dumping to Mark() and waiting, and kills the
    // game once the dump is there and its saves have had time to commit.
    bool PlayAndKill(const std::string& lines) {
        fs::remove(Mark());
        // The manual clock runs far ahead of the wall clock: the wait holds
        // the game on its page until the kill.
        const std::string cmd = "exec " + Command(lines + "wait 90000\n", 100000);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool marked = false;
        for (int i = 0; i < 1200 && !marked; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            marked = fs::exists(Mark());
            int status = 0;
            if (!marked && ::waitpid(pid, &status, WNOHANG) == pid) {
                err = "ended before the mark (status " + std::to_string(status) +
                      "): " + Read(dir / "err.txt");
                return false;
            }
        }
        // The store's writer commits within a tenth of a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        err = "status " + std::to_string(status) + ": " + Read(dir / "err.txt");
        return marked && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    fs::path Mark() const { return dir / "mark.json"; }
    std::string MarkLine() const { return "dump " + Mark().string() + "\n"; }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    nlohmann::json Stored(const std::string& key) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        if (!store.ok())
            return {};
        return nlohmann::json::parse(store.value()->GetString(key), nullptr, false);
    }
    nlohmann::json Record() { return Stored("Game_Key_Info"); }
    // Coins the bonus games have paid, all time.
    int64_t BonusCoinsPaid() {
        const nlohmann::json meter = Stored("Player_Meter");
        if (!meter.is_object() || !meter["all"].is_object())
            return -1;
        return meter["all"].value("bonus_games", int64_t{0});
    }
    void StoreRecord(const nlohmann::json& record) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->SetString("Game_Key_Info", record.dump()).ok());
    }
    // A first run past the welcome tip, then tickets in the record.
    void StartWithTickets(int scratch, int spin) {
        ASSERT_EQ(Play("wait 4\npress FirstEnterTip/btn_go\nwait 1\n"
                       "press Vo_ReceiveCoinPanel/BtnCollect\nwait 3\n"),
                  0)
            << err;
        nlohmann::json record = Record();
        record["ScratchCardCount"] = scratch;
        record["SpinWheelCount"] = spin;
        StoreRecord(record);
    }

    fs::path dir;
    fs::path data;
    std::string err;
};

TEST_F(BonusGameScriptRunTest, AScratchCardKilledHalfScratchedIsPaidAtTheNextStart) {
    StartWithTickets(1, 0);
    ASSERT_TRUE(
        PlayAndKill("wait 4\npress btn_MenuBtn\nwait 1\npress btn_Lottery\nwait 1.2\n"
                    "press Purchase\nwait 0.5\ndrag 120 620 960 640\nwait 0.3\n" +
                    MarkLine()))
        << err;
    nlohmann::json record = Record();
    EXPECT_EQ(record["ScratchCardCount"], 0) << "the ticket is spent";
    const int owed = record.value("ScratchCardCoin", 0);
    EXPECT_GT(owed, 0) << "this seed's card wins, and the win is owed";
    const int64_t paidBefore = BonusCoinsPaid();

    ASSERT_EQ(Play("wait 4\n"), 0) << err;
    record = Record();
    EXPECT_EQ(record["ScratchCardCoin"], 0);
    EXPECT_EQ(record["ScratchCardCount"], 0);
    EXPECT_EQ(BonusCoinsPaid(), paidBefore + owed) << "paid as if collected";

    ASSERT_EQ(Play("wait 4\n"), 0) << err;
    EXPECT_EQ(BonusCoinsPaid(), paidBefore + owed) << "once";
}

TEST_F(BonusGameScriptRunTest, AWheelClosedAfterItsDoublingVideoPaysTheDoubleAtTheNextStart) {
    StartWithTickets(0, 1);
    ASSERT_EQ(Play("wait 4\npress btn_MenuBtn\nwait 1\npress btn_SpinWheel\nwait 1.2\n"
                   "press btn_Spin\nwait 6.5\npress Vo_SpinWheelPanel/BtnVideo\nwait 2.5\n"
                   "press Vo_AdShowPanel/BtnClose\nwait 1\n"),
              0)
        << err;
    nlohmann::json record = Record();
    EXPECT_EQ(record["SpinWheelCount"], 0) << "the ticket is spent";
    const int coins = record.value("SpinWheelCoin", 0);
    const int cash = record.value("SpinWheelCash", 0);
    ASSERT_GT(coins + cash, 0) << "the won prize is owed";
    EXPECT_TRUE(coins == 0 || cash == 0);
    EXPECT_EQ((coins + cash) % 2, 0) << "doubled: the video was watched";
    const int64_t paidBefore = BonusCoinsPaid();
    const float cashBefore = record["CashAmount"].get<float>();

    ASSERT_EQ(Play("wait 4\n"), 0) << err;
    record = Record();
    EXPECT_EQ(record["SpinWheelCoin"], 0);
    EXPECT_EQ(record["SpinWheelCash"], 0);
    EXPECT_EQ(BonusCoinsPaid(), paidBefore + coins);
    EXPECT_FLOAT_EQ(record["CashAmount"].get<float>(), cashBefore + static_cast<float>(cash));
}

TEST_F(BonusGameScriptRunTest, AFlipCardGameKilledAtThePlayOnOfferResumesThereAtTheNextStart) {
    ASSERT_EQ(Play("wait 4\npress FirstEnterTip/btn_go\nwait 1\n"
                   "press Vo_ReceiveCoinPanel/BtnCollect\nwait 3\n"),
              0)
        << err;
    nlohmann::json record = Record();
    // A flip-card chip lying past the tray's front edge is won as the game starts.
    record["CoinInfos"].push_back(testsupport::PieceAtTheFrontEdge("Vo_ChipFlipCards"));
    StoreRecord(record);

    ASSERT_TRUE(
        PlayAndKill("wait 4\npress Vo_CardPanel/btn_Play\nwait 1.2\npress Card1\n"
                    "wait 0.5\npress Card2\nwait 0.5\npress Card3\nwait 3\n" +
                    MarkLine()))
        << err;
    record = Record();
    EXPECT_EQ(record["FlipCardCount"], 0) << "the chip's ticket went to its game";
    ASSERT_TRUE(record["FlipCardInfo"].is_object()) << "the game is kept";
    EXPECT_EQ(record["FlipCardInfo"]["Picks"].size(), 3u);
    EXPECT_EQ(record["FlipCardInfo"]["IsClaim"], false);

    // The game opens by itself at its offer: CLAIM takes the press.
    ASSERT_EQ(Play("wait 4\npress Vo_CardPanel/btn_Play\nwait 3\npress btn_Claim\nwait 1\n"
                   "press btn_Open\nwait 3\npress Vo_CardPanel/BtnCollect\nwait 5\n"),
              0)
        << err;
    record = Record();
    EXPECT_TRUE(record["FlipCardInfo"].is_null()) << "the game is over";
    EXPECT_EQ(record["FlipCardCoin"], 0) << "the coin pile is out";
    int prizes = 0;
    for (const auto& piece : record["CoinInfos"])
        prizes += piece["Type"] != "Vo_Coin";
    EXPECT_GE(prizes, 1) << "the chest's prizes are on the tray";
}

}  // namespace
