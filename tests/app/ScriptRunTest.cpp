/*
 * Launches the built coinpusher binary through a shell, feeds it short command scripts, and judges
 * each run by its exit code, its captured output, the JSON dump of its screen and the player
 * record it stored. A test usually writes its script with Write, calls Launch, which blocks until
 * the game has ended and refills out and err, and then reads the results back with Read and
 * Record. The order matters, because out, err, the dump and the record describe a run only once
 * Launch has returned.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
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

// The real executable, headless on a manual clock, driven by --script.
class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // folders, and the removal clears what an earlier process with the same id may have left.
        // The data folder is only named here, so its contents come from the launched game.
        dir = fs::temp_directory_path() /
              ("coinpusher-script-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file, so the game can read the full text as soon as the path is returned.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // A file that cannot be opened reads as an empty string. The JSON parses below then give a
    // discarded value, and the is_object() checks fail instead of an exception being thrown.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the game to its end; returns the exit code, with stdout and stderr kept.
    int Launch(const std::string& args) {
        // The step of 0.0166667 makes about 60 frames to a simulated second. Paths go into the
        // command unquoted, so they must hold no spaces or shell characters; args may carry its
        // own quotes.
        const std::string cmd = std::string(COIN_BINARY_DIR) +
                                "/bin/coinpusher --headless --fixed-dt 0.0166667 --seed 3 " +
                                "--data-dir " + data.string() + " " + args + " >" +
                                (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        // Both redirections truncate their files, so after a second launch in the same test out
        // and err hold that run's text only.
        const int status = std::system(cmd.c_str());
        out = Read(dir / "out.txt");
        err = Read(dir / "err.txt");
        // system() returns a wait status, not the exit code itself, so it has to be unpacked. An
        // ending that was no normal exit becomes -1, a value no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    nlohmann::json Record() {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        // A store that does not open gives a null record. Indexing null by key yields null again,
        // so a comparison such as CoinAmount with 100 fails without throwing.
        if (!store.ok())
            return {};
        return nlohmann::json::parse(store.value()->GetString("Game_Key_Info"), nullptr, false);
    }

    fs::path dir;
    fs::path data;
    std::string out;
    std::string err;
};

TEST_F(ScriptRunTest, AScriptPlaysTheFirstRunGuideByPressesAndQuits) {
    const std::string ui = (dir / "ui.json").string();
    const std::string script = Write("guide.txt",
                                     "# the welcome tip, then the 100 free coins\n"
                                     "wait 4\n"
                                     "press FirstEnterTip/btn_go\n"
                                     "wait 1\n"
                                     "press Vo_ReceiveCoinPanel/BtnCollect\n"
                                     "wait 4\n"
                                     "dump " +
                                         ui +
                                         "\n"
                                         "quit\n");
    ASSERT_EQ(Launch("--seconds 120 --stats --script " + script), 0) << err;
    // Parsing the whole of stdout also proves that the stats are the only thing printed there; a
    // stray line would make the parse fail.
    auto stats = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << out;
    // The waits add up to 4 + 1 + 4 = 9 simulated seconds, so a run under 12 ended at the quit and
    // not at the 120 second limit.
    EXPECT_LT(stats["sim_seconds"].get<double>(), 12.0) << "quit ends the run";

    auto dump = nlohmann::json::parse(Read(ui), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["coins"], 100);
    EXPECT_EQ(dump["level"], 1);
    // Without this flag a dump that lacks the counter would pass, since the loop would check
    // nothing. The path is tested as well as the name, so that an Amount elsewhere on the screen
    // is not mistaken for it.
    bool counter = false;
    for (const auto& e : dump["elements"])
        if (e["name"] == "Amount" &&
            e["path"].get<std::string>().find("btn_CoinOpen") != std::string::npos) {
            counter = true;
            EXPECT_EQ(e["text"], "100");
        }
    EXPECT_TRUE(counter) << "the HUD's coin counter is in the dump";
    EXPECT_EQ(Record()["CoinAmount"], 100);
    EXPECT_EQ(Record()["GuideIndex"], 1) << "the welcome tip's button moved the guide on";
}

TEST_F(ScriptRunTest, TheAutoplayAnswersTheFirstRunPagesWhileAScriptRunsBesideIt) {
    const std::string ui = (dir / "ui.json").string();
    const std::string script = Write("s.txt", "wait 20\ndump " + ui + "\nquit\n");
    ASSERT_EQ(Launch("--autoplay --seconds 60 --stats --script " + script), 0) << err;
    auto stats = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << out;
    // The welcome tip and the 100 free coins were answered, then the coins
    // were played.
    EXPECT_GT(stats["coins_dropped"].get<int>(), 20);
    EXPECT_EQ(Record()["GuideIndex"], 2);
    auto dump = nlohmann::json::parse(Read(ui), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    for (const auto& e : dump["elements"]) {
        const std::string path = e["path"];
        EXPECT_EQ(path.find("Vo_ReceiveCoinPanel"), std::string::npos) << "still open: " << path;
        EXPECT_EQ(path.find("FirstEnterTip"), std::string::npos) << "still open: " << path;
    }
}

TEST_F(ScriptRunTest, ALineThatCannotBeCarriedOutEndsTheRunWithItsNumberAndCode2) {
    const std::string script =
        Write("s.txt", "wait 4\npress btn_go\npress NoSuchButton\npress btn_Boost\n");
    EXPECT_EQ(Launch("--seconds 60 --stats --script " + script), 2);
    EXPECT_NE(err.find("s.txt:3: press NoSuchButton: no element named 'NoSuchButton'"),
              std::string::npos)
        << err;
    auto stats = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << out;
    // The failure comes just after the 4 second wait, far from the 60 second limit. Stats are
    // still printed although the exit code is 2.
    EXPECT_LT(stats["sim_seconds"].get<double>(), 6.0) << "the run stops at the bad line";
}

TEST_F(ScriptRunTest, ABadLineIsFoundBeforeTheGameStarts) {
    std::string text;
    for (int i = 0; i < 39; ++i)
        text += "wait 1\n";
    text += "prss btn_Daily\n";
    const std::string script = Write("long.txt", text);
    EXPECT_EQ(Launch("--seconds 60 --script " + script), 2);
    EXPECT_NE(err.find("long.txt:40: unknown command 'prss'"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite")) << "nothing was opened or stored";

    // The command is a known one here, but it cannot work in a headless run, so it is refused in
    // the same way and with its line number.
    EXPECT_EQ(Launch("--script " + Write("shot.txt", "wait 1\nscreenshot a.png\n")), 2);
    EXPECT_NE(err.find("shot.txt:2: screenshot needs the window; this run is headless"),
              std::string::npos)
        << err;
    EXPECT_EQ(Launch("--script " + (dir / "missing.txt").string()), 2);
    EXPECT_NE(err.find("cannot read the script"), std::string::npos) << err;
}

TEST_F(ScriptRunTest, TheClockOffsetShiftsTheTimeTheGameSeesAndSaves) {
    const std::string ui = (dir / "ui.json").string();
    const std::string script = Write("s.txt", "wait 4\ndump " + ui + "\nquit\n");
    const engine::DateTime before = engine::DateTime::SystemNow();
    ASSERT_EQ(Launch("--coins 10 --clock-offset -30.5 --script " + script), 0) << err;
    // Whole and half hours both count: from noon, -30.5 hours leads to 05:30 on the day before.
    const engine::DateTime expected = before.AddHours(-30.5);

    auto dump = nlohmann::json::parse(Read(ui), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    auto seen = engine::DateTime::Parse(dump["now"].get<std::string>());
    ASSERT_TRUE(seen.ok()) << seen.error().message;
    // Two minutes leave room for start-up, the 4 played seconds and rounding, yet are far too few
    // to hide a lost half hour.
    EXPECT_NEAR((seen.value() - expected).TotalMinutes(), 0.0, 2.0);
    // The record is stamped with the shifted time when the start coins are saved.
    auto stamped = engine::DateTime::Parse(Record()["OnlineTime"].get<std::string>());
    ASSERT_TRUE(stamped.ok()) << stamped.error().message;
    EXPECT_NEAR((stamped.value() - expected).TotalMinutes(), 0.0, 2.0);

    // The quotes pass each value to the game as exactly one argument. 1e9 is a well-formed number
    // and is still refused, so being numeric is not enough.
    for (const char* bad : {"soon", "nan", "1e9", ""}) {
        EXPECT_EQ(Launch(std::string("--clock-offset '") + bad + "'"), 2) << bad;
        EXPECT_NE(err.find("--clock-offset needs hours"), std::string::npos) << err;
    }
}

// On a manual clock the game's own time of day runs with its frames: four minutes of play
// reach four minutes on, however few seconds the machine takes for them, so what waits on
// the clock (the pause between ads) comes at the same frame in every run of a seed.
TEST_F(ScriptRunTest, OnAManualClockTheTimeOfDayRunsWithTheFrames) {
    const std::string ui = (dir / "ui.json").string();
    const std::string script = Write("s.txt", "wait 240\ndump " + ui + "\nquit\n");
    const engine::DateTime before = engine::DateTime::SystemNow();
    ASSERT_EQ(Launch("--coins 10 --clock-offset 2 --script " + script), 0) << err;
    const engine::DateTime after = engine::DateTime::SystemNow();
    // This keeps the lower bound below meaningful: had the run taken about 240 real seconds, a
    // game reading the machine's clock would pass too.
    ASSERT_LT((after - before).TotalSeconds(), 230.0) << "the run took as long as it played";

    auto dump = nlohmann::json::parse(Read(ui), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    auto seen = engine::DateTime::Parse(dump["now"].get<std::string>());
    ASSERT_TRUE(seen.ok()) << seen.error().message;
    const double played = (seen.value() - before.AddHours(2)).TotalSeconds();
    // From the whole second the run began in, so up to a second less.
    EXPECT_GT(played, 239.0 - 1.0);
    // The game starts somewhere between before and after, so its clock may lead by up to the run's
    // real length. A run of 10 real seconds may therefore show up to 251.
    EXPECT_LT(played, 240.0 + (after - before).TotalSeconds() + 1.0);
}

}  // namespace
