#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/store/KeyValueStore.h"
#include "support/ChildGame.h"
#include "support/StoredPieces.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The real executable killed (SIGKILL) while a credit is on its way, a page
// up or chips in the air, and started again on its data folder.
class OwedCreditsRunTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised names hold '/'.
        std::replace(name.begin(), name.end(), '/', '-');
        dir = fs::temp_directory_path() /
              ("coinpusher-owed-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
        fs::create_directories(data);
        // Every video is filled, short, and closed by the script.
        std::ofstream(dir / "settings.json")
            << R"({"ad_sim_fill_rate":1.0,"ad_sim_load_latency_seconds":0.2,)"
            << R"("ad_sim_show_duration_seconds":1.0})";
    }
    void TearDown() override {
        game.Kill();
        fs::remove_all(dir);
    }

    std::vector<std::string> Args(const std::string& lines) {
        const fs::path script = dir / "script.txt";
        std::ofstream(script) << lines;
        return {testsupport::ChildGame::Program(),
                "--headless",
                "--seed",
                "5",
                "--data-dir",
                data.string(),
                "--settings",
                (dir / "settings.json").string(),
                "--script",
                script.string()};
    }
    // Plays `lines` on a manual clock, then quits; the exit code.
    int Play(const std::string& lines) {
        std::vector<std::string> all = Args(lines + "quit\n");
        all.insert(all.end(), {"--fixed-dt", "0.0166667", "--seconds", "120"});
        game.Start(all, dir / "out.txt", dir / "err.txt");
        return game.Wait(120);
    }
    // Plays `lines` on the wall clock, so that chips fly for real seconds,
    // and kills the game `after` seconds past the script's last line (once
    // its saves have had time to commit). False if it ended first.
    bool PlayAndKill(const std::string& lines, double after) {
        const fs::path mark = dir / "mark.json";
        std::vector<std::string> all = Args(lines + "dump " + mark.string() + "\nwait 600\n");
        all.insert(all.end(), {"--seconds", "600"});
        game.Start(all, dir / "out.txt", dir / "err.txt");
        if (!game.WaitFor(mark, 60))
            return false;
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        return game.Kill(SIGKILL);
    }
    json Stored(const char* key) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        if (!store.ok())
            return {};
        return json::parse(store.value()->GetString(key), nullptr, false);
    }
    bool StoredKey(const char* key) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        return store.ok() && store.value()->HasKey(key);
    }
    void StoreRecord(const json& record) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        ASSERT_TRUE(store.ok()) << store.error().message;
        ASSERT_TRUE(store.value()->SetString("Game_Key_Info", record.dump()).ok());
    }
    json Meter() {
        const json meter = Stored("Player_Meter");
        return meter.is_object() ? meter.value("all", json::object()) : json::object();
    }
    static int64_t Net(const json& meter) {
        int64_t net = 0;
        for (const auto& [name, n] : meter.items())
            if (name != "dropped" && name != "lost" && name != "slot")
                net += n.get<int64_t>();
        return net - meter.value("dropped", int64_t{0});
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

// A record past the guide, saved just now with 100 coins (no offline coins),
// and `piece` on the tray just past its front edge, so the start wins it.
json PieceAtTheEdge(const char* piece) {
    const json coin = testsupport::PieceAtTheFrontEdge(piece);
    return {{"GuideIndex", 5},
            {"Level", 1},
            {"CoinAmount", 100},
            {"OnlineTime", engine::DateTime::Now().ToRoundTripString()},
            {"CoinInfos", json::array({coin})}};
}

constexpr const char* kWelcome =
    "wait 4\npress FirstEnterTip/btn_go\nwait 1\npress Vo_ReceiveCoinPanel/BtnCollect\nwait 3\n";

// One credit path: how the data folder is prepared (a record, or a first
// run on the manual clock), the lines after which the game is killed and
// how long after, and what the killed game owed: coins under `source`, cash.
// A piece at the edge is won about 2.9 s into the run and its chips land
// about 4.2 s in.
struct KillCase {
    const char* name;
    // The piece at the edge (may be null): off the tray when killed.
    const char* won;
    std::function<void(OwedCreditsRunTest&)> prepare;
    std::string lines;
    double after;
    const char* source;
    int coins;
    double cash;
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class CreditKilledTest : public OwedCreditsRunTest,
                         public ::testing::WithParamInterface<KillCase> {};

const KillCase kKills[] = {
    // The start wins the piece at the edge; its chips fly for 1.5 s.
    {"PlainCoinInTheAir", "Vo_Coin",
     [](OwedCreditsRunTest& t) { t.StoreRecord(PieceAtTheEdge("Vo_Coin")); }, "wait 3.2\n", 0.3,
     "front", 1, 0.0},
    {"BigCoinInTheAir", "Vo_FeatureBigCoin",
     [](OwedCreditsRunTest& t) { t.StoreRecord(PieceAtTheEdge("Vo_FeatureBigCoin")); },
     "wait 3.2\n", 0.3, "features", 10, 0.0},
    {"CashPieceInTheAir", "Vo_FeatureCash",
     [](OwedCreditsRunTest& t) { t.StoreRecord(PieceAtTheEdge("Vo_FeatureCash")); }, "wait 3.2\n",
     0.3, "front", 0, 1.0},
    // An hour away with 10 coins: twelve stored.
    {"OfflinePageOpen", nullptr,
     [](OwedCreditsRunTest& t) {
         json record = PieceAtTheEdge("Vo_Coin");
         record["CoinAmount"] = 10;
         record["CoinInfos"] = json::array();
         record["OnlineTime"] = engine::DateTime::Now().AddHours(-1).ToRoundTripString();
         t.StoreRecord(record);
     },
     "wait 4\n", 0.4, "offline", 12, 0.0},
    {"OfflineCoinsInTheAir", nullptr,
     [](OwedCreditsRunTest& t) {
         json record = PieceAtTheEdge("Vo_Coin");
         record["CoinAmount"] = 10;
         record["CoinInfos"] = json::array();
         record["OnlineTime"] = engine::DateTime::Now().AddHours(-1).ToRoundTripString();
         t.StoreRecord(record);
     },
     "wait 4\npress Vo_BonusCoinPanel/BtnCollect\n", 0.4, "offline", 12, 0.0},
    {"WelcomePageOpen",
     nullptr,
     {},
     "wait 4\npress FirstEnterTip/btn_go\nwait 1\n",
     0.4,
     "gift",
     100,
     0.0},
    {"CalendarCoinsInTheAir", nullptr,
     [](OwedCreditsRunTest& t) { ASSERT_EQ(t.Play(kWelcome), 0); },
     "wait 4\npress btn_Daily\nwait 1\npress Vo_DailyAttendancePanel/BtnCollect\nwait 2\n"
     "press LuckyYouPanel/BtnCollect\n",
     0.4, "calendar", 20, 0.0},
    {"FreeCoinsPageOpen", nullptr, [](OwedCreditsRunTest& t) { ASSERT_EQ(t.Play(kWelcome), 0); },
     "wait 4\npress btn_MenuBtn\nwait 1\npress btn_FreeCoin\nwait 2\npress "
     "Vo_AdShowPanel/BtnClose\n"
     "wait 1\n",
     0.4, "videos", 20, 0.0},
    {"FreeCashPageOpen", nullptr, [](OwedCreditsRunTest& t) { ASSERT_EQ(t.Play(kWelcome), 0); },
     "wait 4\npress btn_MenuBtn\nwait 1\npress btn_FreeCash\nwait 2\npress "
     "Vo_AdShowPanel/BtnClose\n"
     "wait 1\n",
     0.4, "videos", 0, 4.0},
};

// Killed with a credit owed, the next start pays all of it, once: the
// balances move by exactly the credit and the meter counts it under its
// source, adding up with the balance.
TEST_P(CreditKilledTest, TheNextStartPaysWhatTheKilledGameOwed) {
    const KillCase& c = GetParam();
    if (c.prepare)
        c.prepare(*this);
    if (HasFatalFailure())
        return;
    const json before = Stored("Game_Key_Info");
    const json meterBefore = Meter();
    const int coins0 = before.is_object() ? before.value("CoinAmount", 0) : 0;
    const double cash0 = before.is_object() ? before.value("CashAmount", 0.0) : 0.0;

    ASSERT_TRUE(PlayAndKill(c.lines, c.after)) << Err();
    const json killed = Stored("Game_Key_Info");
    const json meterKilled = Meter();
    ASSERT_TRUE(killed.is_object()) << Err();
    for (const json& piece : killed.value("CoinInfos", json::array())) {
        ASSERT_FALSE(c.won && piece.value("Type", "") == c.won) << "killed before it was won";
    }
    const int paidBeforeKill = meterKilled.value(c.source, 0) - meterBefore.value(c.source, 0);
    ASSERT_LT(paidBeforeKill, std::max(c.coins, 1)) << "killed before the credit was paid";
    ASSERT_LT(killed.value("CashAmount", 0.0) - cash0, std::max(c.cash, 0.01));
    ASSERT_EQ(killed.value("CoinAmount", 0) - coins0, Net(meterKilled) - Net(meterBefore))
        << "the killed game's meter adds up with its balance";

    ASSERT_EQ(Play("wait 6\n"), 0) << Err();
    const json record = Stored("Game_Key_Info");
    const json meter = Meter();
    EXPECT_EQ(meter.value(c.source, 0) - meterBefore.value(c.source, 0), c.coins)
        << "the whole credit under " << c.source << ", once";
    EXPECT_EQ(record.value("CoinAmount", 0) - coins0, Net(meter) - Net(meterBefore))
        << "nothing but what the meter counts";
    EXPECT_NEAR(record.value("CashAmount", 0.0) - cash0, c.cash, 1e-3);
    EXPECT_EQ(record.value("OwedCoins", json()), json::object());
    EXPECT_EQ(record.value("OwedCash", -1.0), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Paths, CreditKilledTest, ::testing::ValuesIn(kKills),
                         [](const auto& p) { return std::string(p.param.name); });

// A calendar day killed while its coins fly is paid once: the record's debt
// pays it and the calendar does not offer the day again.
TEST_F(OwedCreditsRunTest, AKilledCalendarDayIsNeitherLostNorOfferedAgain) {
    ASSERT_EQ(Play(kWelcome), 0) << Err();
    ASSERT_TRUE(
        PlayAndKill("wait 4\npress btn_Daily\nwait 1\npress Vo_DailyAttendancePanel/BtnCollect\n"
                    "wait 2\npress LuckyYouPanel/BtnCollect\n",
                    0.4))
        << Err();
    ASSERT_FALSE(StoredKey("Qm_DailyInfoUnpaid_Day")) << "the calendar no longer owes the day";
    // The same day: the calendar's claim takes no press.
    EXPECT_EQ(Play("wait 4\npress btn_Daily\nwait 1\npress Vo_DailyAttendancePanel/BtnCollect\n"),
              2);
    EXPECT_EQ(Meter().value("calendar", 0), 20);
}

}  // namespace
