#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// The real executable, headless on a manual clock, run again and again on
// one data folder as a player closing and reopening the game, with the clock
// moved between runs.
class RewardScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("coinpusher-rewards-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The data folder is named here but not created; the script and output files lie beside
        // it, apart from the game's own data.
        data = dir / "data";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `lines` as a script (then quit); returns the exit code.
    int Play(const std::string& lines, const std::string& args = "") {
        const fs::path script = dir / "script.txt";
        std::ofstream(script) << lines << "quit\n";
        const std::string cmd = std::string(COIN_BINARY_DIR) +
                                "/bin/coinpusher --headless --fixed-dt 0.0166667 --seed 5 " +
                                "--seconds 120 --data-dir " + data.string() + " " + args +
                                " --script " + script.string() + " >" + (dir / "out.txt").string() +
                                " 2>" + (dir / "err.txt").string();
        const int status = std::system(cmd.c_str());
        err = Read(dir / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    nlohmann::json Record() {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        if (!store.ok())
            return {};
        return nlohmann::json::parse(store.value()->GetString("Game_Key_Info"), nullptr, false);
    }
    int StoredInt(const std::string& key) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        return store.ok() ? store.value()->GetInt(key, -1) : -1;
    }
    bool Stored(const std::string& key) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        return store.ok() && store.value()->HasKey(key);
    }
    // A record past the first-run guide, saved just now, whose calendar was
    // signed once today.
    void SeedSignedToday(int coins) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        ASSERT_TRUE(store.ok()) << store.error().message;
        const nlohmann::json record = {{"GuideIndex", 5},
                                       {"CoinAmount", coins},
                                       {"OnlineTime", engine::DateTime::Now().ToRoundTripString()}};
        ASSERT_TRUE(store.value()->SetString("Game_Key_Info", record.dump()).ok());
        const engine::DateTime today = engine::DateTime::Now();
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.Year(), today.Month(),
                      today.Day());
        ASSERT_TRUE(store.value()->SetString("Qm_DailyInfoDateTime_Now", date).ok());
        ASSERT_TRUE(store.value()->SetInt("Qm_DailyInfoDateTime_Day", 1).ok());
    }
    // The script line that writes what is on screen to `name`.
    std::string DumpTo(const std::string& name) { return "dump " + (dir / name).string() + "\n"; }
    // Whether the screen written to `name` shows an element whose path holds `part`.
    bool Shows(const std::string& name, const std::string& part) {
        const nlohmann::json screen = nlohmann::json::parse(Read(dir / name), nullptr, false);
        if (!screen.contains("elements"))
            return false;
        for (const nlohmann::json& e : screen["elements"])
            if (e.value("path", "").find(part) != std::string::npos)
                return true;
        return false;
    }
    static constexpr const char* kCalendar = "Vo_DailyAttendancePanel";
    static constexpr const char* kCalendarClaim = "Vo_DailyAttendancePanel(Clone)/Card/BtnCollect";
    static constexpr const char* kSignOnOpenCalendar =
        "press Vo_DailyAttendancePanel/BtnCollect\nwait 2\npress LuckyYouPanel/BtnCollect\n"
        "wait 4\n";

    // Past the welcome tip and its 100 coins.
    static constexpr const char* kWelcome =
        "wait 4\npress FirstEnterTip/btn_go\nwait 1\npress Vo_ReceiveCoinPanel/BtnCollect\n"
        "wait 3\n";

    fs::path dir;
    fs::path data;
    std::string err;
};

TEST_F(RewardScriptRunTest, AwayForAnHourTheOfflinePagePaysOneCoinPerFiveMinutes) {
    ASSERT_EQ(Play("wait 3\n", "--coins 10"), 0) << err;
    ASSERT_EQ(Record()["CoinAmount"], 10);

    // Back after an hour and three minutes: 12 coins stored. (A headless run's
    // clock runs with its frames, ahead of the wall clock, and the last run saved
    // as it ended: an offset of exactly an hour lands a little short of one.)
    // Coins still flying to the counter when the run ends are owed in the
    // record, and paid at the next start.
    ASSERT_EQ(Play("wait 4\npress Vo_BonusCoinPanel/BtnCollect\nwait 4\n", "--clock-offset 1.05"),
              0)
        << err;
    const nlohmann::json record = Record();
    EXPECT_EQ(record["CoinAmount"].get<int>() + record["OwedCoins"].value("offline", 0), 22)
        << record["OwedCoins"];

    // Straight back again: nothing is stored, so there is no page to press.
    EXPECT_EQ(Play("wait 4\npress Vo_BonusCoinPanel/BtnCollect\n", "--clock-offset 1.05"), 2);
    EXPECT_NE(err.find("Vo_BonusCoinPanel/BtnCollect"), std::string::npos) << err;
}

TEST_F(RewardScriptRunTest, TheCalendarSignsOnceADayAcrossRestarts) {
    const std::string sign =
        "press btn_Daily\nwait 1\npress Vo_DailyAttendancePanel/BtnCollect\nwait 2\n"
        "press LuckyYouPanel/BtnCollect\nwait 4\n";
    ASSERT_EQ(Play(std::string(kWelcome) + sign), 0) << err;
    EXPECT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 1);
    EXPECT_EQ(Record()["CoinAmount"], 120) << "100 welcome coins and slot 1's 20";
    EXPECT_FALSE(Stored("Qm_DailyInfoUnpaid_Day"));

    // The same day: a countdown to tomorrow stands where the claim button was.
    EXPECT_EQ(Play("wait 4\n" + sign), 2);
    EXPECT_NE(err.find("BtnCollect' is not visible"), std::string::npos) << err;
    EXPECT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 1);

    // A day later: slot 2 and its 2 cash.
    ASSERT_EQ(Play("wait 4\n" + sign, "--clock-offset 24"), 0) << err;
    EXPECT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 2);
    EXPECT_FLOAT_EQ(Record()["CashAmount"].get<float>(), 2.f);
}

TEST_F(RewardScriptRunTest, ASignMadeWithTheClockAheadCountsAsTodaysWhenTheClockIsBack) {
    const std::string sign =
        "press btn_Daily\nwait 1\npress Vo_DailyAttendancePanel/BtnCollect\nwait 2\n"
        "press LuckyYouPanel/BtnCollect\nwait 4\n";
    ASSERT_EQ(Play(std::string(kWelcome) + sign, "--clock-offset 240"), 0) << err;
    ASSERT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 1);

    // Back to the true date: signed "today", so not again until tomorrow.
    EXPECT_EQ(Play("wait 4\n" + sign), 2);
    EXPECT_NE(err.find("BtnCollect' is not visible"), std::string::npos) << err;
    EXPECT_NE(err.find("signed with the clock ahead"), std::string::npos) << err;
    EXPECT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 1);

    for (int hours : {24, 48}) {
        ASSERT_EQ(Play("wait 4\n" + sign, "--clock-offset " + std::to_string(hours)), 0)
            << hours << ": " << err;
        EXPECT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 1 + hours / 24);
    }
}

TEST_F(RewardScriptRunTest, AGameClosedWithTheRewardOpenPaysItAtTheNextOpening) {
    // The script quits between the signing and the reward page's button, so the day is stored as
    // signed and as unpaid, and the balance stays at 100.
    ASSERT_EQ(Play(std::string(kWelcome) +
                   "press btn_Daily\nwait 1\npress Vo_DailyAttendancePanel/BtnCollect\nwait 2\n"),
              0)
        << err;
    EXPECT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 1);
    EXPECT_EQ(StoredInt("Qm_DailyInfoUnpaid_Day"), 1);
    EXPECT_EQ(Record()["CoinAmount"], 100);

    // The script does not press the calendar's claim button this time: opening the page is enough
    // to bring the owed reward, 100 + 20 = 120.
    ASSERT_EQ(Play("wait 4\npress btn_Daily\nwait 2.5\npress LuckyYouPanel/BtnCollect\nwait 4\n"),
              0)
        << err;
    EXPECT_EQ(Record()["CoinAmount"], 120);
    EXPECT_FALSE(Stored("Qm_DailyInfoUnpaid_Day"));
    EXPECT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 1) << "no second sign that day";
}

TEST_F(RewardScriptRunTest, TheCalendarOpensItselfOnceWhenTheDayTurnsWhileTheGameRuns) {
    SeedSignedToday(100);
    // Signed today: the game starts on the board.
    ASSERT_EQ(Play("wait 5\n" + DumpTo("today.json")), 0) << err;
    EXPECT_FALSE(Shows("today.json", kCalendar));
    EXPECT_TRUE(Shows("today.json", "btn_Daily"));

    // The same day, twenty seconds before midnight: still nothing; a little
    // after midnight the calendar is open, and signs slot 2.
    const engine::DateTime now = engine::DateTime::Now();
    const double toMidnight = (now.Date().AddDays(1) - now).TotalHours() - 20.0 / 3600.0;
    ASSERT_EQ(Play("wait 5\n" + DumpTo("evening.json") + "wait 25\n" + DumpTo("night.json") +
                       kSignOnOpenCalendar + "wait 3\n" + DumpTo("signed.json"),
                   "--clock-offset " + std::to_string(toMidnight)),
              0)
        << err;
    EXPECT_FALSE(Shows("evening.json", kCalendar));
    EXPECT_TRUE(Shows("night.json", kCalendarClaim));
    EXPECT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 2);
    EXPECT_FLOAT_EQ(Record()["CashAmount"].get<float>(), 2.f);
    EXPECT_FALSE(Shows("signed.json", kCalendar));
    EXPECT_FALSE(Shows("signed.json", "DailyBtnpoint"));
}

TEST_F(RewardScriptRunTest, ANewDaysCalendarWaitsForThePageOpenAtTheStartAndOpensOnlyOnce) {
    // Away a day with 10 coins: the offline coins' page opens first.
    SeedSignedToday(10);
    ASSERT_EQ(Play("wait 5\n" + DumpTo("start.json") + "press Vo_BonusCoinPanel/BtnCollect\n" +
                       "wait 4\n" + DumpTo("after.json") + "press " + kCalendar +
                       "/BtnClose\nwait 5\n" + DumpTo("closed.json"),
                   "--clock-offset 24"),
              0)
        << err;
    EXPECT_TRUE(Shows("start.json", "Vo_BonusCoinPanel"));
    EXPECT_FALSE(Shows("start.json", kCalendar)) << "not over the offline coins";
    EXPECT_TRUE(Shows("after.json", kCalendarClaim));
    // Closed without a sign: it stays closed that day, and the badge stays.
    EXPECT_FALSE(Shows("closed.json", kCalendar));
    EXPECT_TRUE(Shows("closed.json", "DailyBtnpoint"));
    EXPECT_EQ(StoredInt("Qm_DailyInfoDateTime_Day"), 1);
}

TEST_F(RewardScriptRunTest, TheCalendarNeverOpensItselfOverTheFirstRunGuide) {
    // A first day's sign is due from the start, but the guide's tips come first.
    ASSERT_EQ(Play("wait 5\n" + DumpTo("tip.json") + kWelcome + "press 540 1300\nwait 5\n" +
                   DumpTo("guide.json")),
              0)
        << err;
    EXPECT_TRUE(Shows("tip.json", "FirstEnterTip"));
    for (const char* screen : {"tip.json", "guide.json"}) {
        EXPECT_FALSE(Shows(screen, kCalendar)) << screen;
        EXPECT_TRUE(Shows(screen, "DailyBtnpoint")) << screen;
    }
    EXPECT_EQ(Record()["GuideIndex"], 2) << "the tap moved the guide to its collect tip";
}

}  // namespace
