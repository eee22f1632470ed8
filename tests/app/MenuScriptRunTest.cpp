/*
 * Drives the game's binary through its menu pages with a press script and judges the outcome from
 * the files it leaves. Launch writes the script, waits for the process to end and keeps its exit
 * code and error output, while dump lines in the script write UI snapshots that Shows searches
 * afterwards. Each snapshot holds a single moment of the run, so what a check means depends on
 * where its dump line stands in the script.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// The real executable, headless on a manual clock, pressing through the HUD's
// page buttons by script.
class MenuScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs apart that go on side by side; clearing the
        // folder first drops what an interrupted run with the same id may have left.
        dir = fs::temp_directory_path() /
              ("coinpusher-menu-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Returns the exit code, or -1 if a signal ended the process. The error output is read back in
    // either case, so a failed assertion can print it.
    int Launch(const std::string& script) {
        std::ofstream(dir / "s.txt") << script;
        const std::string cmd = std::string(COIN_BINARY_DIR) +
                                "/bin/coinpusher --headless --fixed-dt 0.0166667 --seed 3 " +
                                "--seconds 120 --data-dir " + (dir / "data").string() +
                                " --script " + (dir / "s.txt").string() + " >/dev/null 2>" +
                                (dir / "err.txt").string();
        const int status = std::system(cmd.c_str());
        err = Read(dir / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Gives the script line that makes the game write the dump; nothing is written until Launch
    // runs it.
    std::string Dump(const std::string& name) { return "dump " + (dir / name).string() + "\n"; }
    // Whether the dump `name` shows an element whose path holds `part`.
    bool Shows(const std::string& name, const std::string& part) {
        auto dump = nlohmann::json::parse(Read(dir / name), nullptr, false);
        if (!dump.is_object())
            return false;
        // The match is a plain substring, so a page's name also finds the elements below it, and a
        // false answer means that no listed path mentions the page.
        for (const auto& e : dump["elements"])
            if (e["path"].get<std::string>().find(part) != std::string::npos)
                return true;
        return false;
    }

    fs::path dir;
    std::string err;
};

}  // namespace

TEST_F(MenuScriptRunTest, TheHudsButtonsOpenTheMenuSettingsSoundAndBoostPages) {
    // A wait of 0.8 is 48 frames at this step, time for a page to open or close before the next
    // press. The bankrupt page opens over the boost page, so it is closed first.
    const std::string script =
        "wait 4\npress btn_go\nwait 1\npress BtnCollect\nwait 2\n"
        "press btn_MenuBtn\nwait 0.8\n" +
        Dump("menu.json") + "press btn_Set\nwait 0.8\n" + Dump("settings.json") +
        "press btn_Sound\nwait 0.8\npress PausePanel/Card/BgMusic\n"
        "press PausePanel/Card/BtnClose\nwait 0.8\n"
        "press Vo_RevuVararSettingPanel/Card/BtnClose\nwait 0.8\n"
        "press btn_Boost\nwait 0.8\npress widenboxBtn\nwait 0.8\n" +
        Dump("broke.json") +
        "press Vo_CashBankruptPanel/Card/BtnClose\nwait 0.8\n"
        "press Vo_BoostPanel/Card/BtnClose\nwait 0.8\n"
        "press btn_Jackpot\nwait 0.8\npress BtnCollect\nwait 0.8\n"
        "press btn_Tournament\nwait 0.8\npress BtnClose\nwait 0.8\n" +
        Dump("board.json") + "quit\n";
    ASSERT_EQ(Launch(script), 0) << err;
    EXPECT_TRUE(Shows("menu.json", "Vo_MenuPanel(Clone)/Card/btn_Prizes"));
    EXPECT_TRUE(Shows("settings.json", "Vo_RevuVararSettingPanel(Clone)/Card/btn_Contact"));
    EXPECT_FALSE(Shows("settings.json", "Vo_MenuPanel")) << "the menu gave way";
    EXPECT_TRUE(Shows("broke.json", "Vo_CashBankruptPanel(Clone)/Card/BtnVideo"))
        << "a boost with no cash opens the bankrupt page";
    EXPECT_TRUE(Shows("broke.json", "Vo_BoostPanel(Clone)/Card/widenboxBtn"));
    // The names leave out "(Clone)", which the paths carry after them; the substring search still
    // matches.
    for (const char* page :
         {"Vo_MenuPanel", "Vo_RevuVararSettingPanel", "PausePanel", "Vo_BoostPanel",
          "Vo_CashBankruptPanel", "Vo_JackpotTipPanel", "Vo_TournamentPanel"})
        EXPECT_FALSE(Shows("board.json", page)) << page << " closed";

    auto store = engine::KeyValueStore::Open((dir / "data" / "prefs.sqlite").string());
    ASSERT_TRUE(store.ok());
    // The sound settings are stored as JSON text under one key, so the string is parsed again;
    // text that does not parse fails the object check without throwing.
    auto music = nlohmann::json::parse(store.value()->GetString("Lox-MusicInfo"), nullptr, false);
    ASSERT_TRUE(music.is_object());
    EXPECT_EQ(music["IsBgMusic"], false) << "the sound page's music switch was saved";
}
