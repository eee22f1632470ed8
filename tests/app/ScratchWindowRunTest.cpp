#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../engine/render/XvfbServer.h"
#include "engine/core/DateTime.h"
#include "engine/render/PngFile.h"
#include "engine/store/KeyValueStore.h"
#include "support/ChildGame.h"

namespace {

namespace fs = std::filesystem;

// The scratch card in the real window, scratched by a script's swipes,
// which reach the game as finger events through the window's queue.
class ScratchWindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rendertest::XvfbServer::Shared().Start()) << "Xvfb could not start";
        dir = fs::temp_directory_path() /
              ("coinpusher-scratch-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        game.Kill();
        fs::remove_all(dir);
    }
    // A player past the guide with a scratch ticket and today's calendar
    // signed, so that nothing opens itself over the card.
    void SeedRecord() {
        auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
        ASSERT_TRUE(store.ok()) << store.error().message;
        const nlohmann::json record = {{"GuideIndex", 5},
                                       {"CoinAmount", 500},
                                       {"Level", 1},
                                       {"ScratchCardCount", 1},
                                       {"OnlineTime", engine::DateTime::Now().ToRoundTripString()}};
        ASSERT_TRUE(store.value()->SetString("Game_Key_Info", record.dump()).ok());
        const engine::DateTime today = engine::DateTime::Now();
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.Year(), today.Month(),
                      today.Day());
        ASSERT_TRUE(store.value()->SetString("Qm_DailyInfoDateTime_Now", date).ok());
        ASSERT_TRUE(store.value()->SetInt("Qm_DailyInfoDateTime_Day", 1).ok());
    }
    std::string Stderr() const {
        std::ifstream f(dir / "stderr.txt");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Silver pixels (light, grey) along a window row between two columns.
    static int SilverAlong(const fs::path& shot, int y, int x0, int x1) {
        auto png = engine::PngFile::Read(shot.string());
        EXPECT_TRUE(png.ok()) << png.error().message;
        if (!png.ok())
            return -1;
        int n = 0;
        for (int x = x0; x < x1; ++x) {
            const auto c = png.value().At(x, y);
            const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
            n += lo > 140 && hi - lo < 30;
        }
        return n;
    }

    fs::path dir;
    testsupport::ChildGame game;
};

}  // namespace

TEST_F(ScratchWindowRunTest, AFingerSwipeFromBesideTheCardScratchesTheSilverItCrosses) {
    SeedRecord();
    const fs::path before = dir / "before.png", after = dir / "after.png";
    // The default 540 x 960 window shows the 1080 x 1920 frame at half size;
    // the card spans x 70..1010 of it, the silver 100..980, and row 955
    // crosses the silver's middle. The swipe starts on the page beside the
    // card.
    std::ofstream(dir / "s.txt") << "wait 3\npress btn_MenuBtn\nwait 1\npress btn_Lottery\n"
                                    "wait 1.2\npress Purchase\nwait 0.5\nscreenshot "
                                 << before.string()
                                 << "\ndrag 20 955 700 955\nwait 0.3\nscreenshot " << after.string()
                                 << "\nquit\n";
    game.Start({testsupport::ChildGame::Program(), "--fixed-dt", "0.0166667", "--seconds", "60",
                "--seed", "1", "--script", (dir / "s.txt").string(), "--data-dir", dir.string()},
               dir / "stdout.txt", dir / "stderr.txt");
    ASSERT_EQ(game.Wait(300, std::chrono::milliseconds(50)), 0) << Stderr();
    // From inside the silver's left edge to well short of the swipe's end.
    const int y = 955 / 2, x0 = 110 / 2, x1 = 600 / 2;
    const int covered = SilverAlong(before, y, x0, x1);
    ASSERT_GT(covered, (x1 - x0) * 3 / 4) << "the card starts under its silver";
    EXPECT_LT(SilverAlong(after, y, x0, x1), (x1 - x0) / 10) << "the swipe took the silver off";
    // Past the swipe's end the silver stays.
    EXPECT_GT(SilverAlong(after, y, 850 / 2, 960 / 2), (960 - 850) / 2 * 3 / 4);
}
