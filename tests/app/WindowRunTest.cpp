#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../engine/render/XvfbServer.h"
#include "engine/core/DateTime.h"
#include "engine/render/PngFile.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameScenes.h"
#include "support/ChildGame.h"

namespace {

namespace fs = std::filesystem;

// The real game in a window on a private X server.
class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rendertest::XvfbServer::Shared().Start()) << "Xvfb could not start";
        dir = fs::temp_directory_path() /
              ("coinpusher-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        game.Kill();
        fs::remove_all(dir);
    }

    // Starts the game with its output in a file; returns at once.
    void Start(const std::vector<std::string>& args) {
        out = dir / "stdout.txt";
        std::vector<std::string> all = {testsupport::ChildGame::Program()};
        all.insert(all.end(), args.begin(), args.end());
        game.Start(all, out, dir / "stderr.txt");
    }
    // Exit code once the game has ended by itself, -1 if it is still running
    // after `seconds`.
    int Wait(double seconds) { return game.Wait(seconds, std::chrono::milliseconds(50)); }
    bool Running() { return game.Running(); }
    static std::string Run(const std::string& cmd) {
        std::string text;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p)
            return text;
        std::array<char, 256> buf{};
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
            text.append(buf.data(), n);
        ::pclose(p);
        return text;
    }
    std::string Stdout() const {
        std::ifstream f(out);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string Stderr() const {
        std::ifstream f(dir / "stderr.txt");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The record the game will load: past the first-run guide, `coins` coins,
    // and with `lone` one coin resting in the middle of the tray (otherwise
    // the default board).
    void SeedRecord(int coins, bool lone = true) {
        auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
        ASSERT_TRUE(store.ok()) << store.error().message;
        nlohmann::json piece = {{"Type", "Vo_Coin"}, {"Index", 0},         {"PosX", -14.0},
                                {"PosY", -0.2},      {"PosZ", -6.0},       {"RotationX", 0.0},
                                {"RotationY", 0.0},  {"RotationZ", 0.0},   {"Scale", 1.0},
                                {"isCoinRo", false}, {"isFriction", false}};
        // Saved just now: a player coming straight back has no offline coins
        // to collect first.
        nlohmann::json record = {{"GuideIndex", 5},
                                 {"CoinAmount", coins},
                                 {"Level", 1},
                                 {"OnlineTime", engine::DateTime::Now().ToRoundTripString()}};
        if (lone)
            record["CoinInfos"] = nlohmann::json::array({piece});
        ASSERT_TRUE(store.value()->SetString("Game_Key_Info", record.dump()).ok());
        // Nor a calendar to sign: today's sign is made, so the board stays bare.
        const engine::DateTime today = engine::DateTime::Now();
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.Year(), today.Month(),
                      today.Day());
        ASSERT_TRUE(store.value()->SetString("Qm_DailyInfoDateTime_Now", date).ok());
        ASSERT_TRUE(store.value()->SetInt("Qm_DailyInfoDateTime_Day", 1).ok());
    }
    nlohmann::json Record() {
        auto store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
        if (!store.ok())
            return {};
        return nlohmann::json::parse(store.value()->GetString("Game_Key_Info"), nullptr, false);
    }
    // The record as the running game has committed it, read without writing
    // to its store; null when it cannot be read yet.
    nlohmann::json LiveRecord() const {
        sqlite3* db = nullptr;
        nlohmann::json record;
        if (sqlite3_open_v2((dir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key='Game_Key_Info'", -1, &st,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(st, 0);
                if (text)
                    record =
                        nlohmann::json::parse(reinterpret_cast<const char*>(text), nullptr, false);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return record;
    }
    // Where a tray point shows in a 540 x 960 window, from the board camera.
    static glm::ivec2 ScreenOfTray(glm::vec3 world) {
        engine::World::Main().Reset();
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->transform()->SetPosition(GameScenes::kCameraPosition);
        go->transform()->SetEulerAngles(GameScenes::kCameraEuler);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->fieldOfView = GameScenes::kCameraFov;
        const glm::vec3 p = cam->WorldToScreenPoint(world, {540.f, 960.f});
        engine::World::Main().Reset();
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    fs::path dir;
    fs::path out;
    testsupport::ChildGame game;
};

TEST_F(WindowRunTest, ClicksOnTheTraySpendCoinsAndTheNewPiecesAreSaved) {
    SeedRecord(50);
    Start(
        {"--fixed-dt", "0.0166667", "--seconds", "16", "--seed", "4", "--data-dir", dir.string()});
    const std::string wid =
        Run("timeout 60 xdotool search --sync --onlyvisible --name 'Coin Pusher' 2>/dev/null "
            "| head -n 1");
    ASSERT_FALSE(wid.empty()) << "no game window appeared: " << Stderr();
    // Back of the tray, in the drop zone's reach, clear of the HUD's buttons.
    const glm::ivec2 p = ScreenOfTray({-13.f, -0.28f, -8.f});
    // On a loaded machine the boot scene and the preload, where clicks do
    // nothing, take most of the wall time, so the clicks go on until the
    // saved record shows two paid ones with a dropped piece, or the game ends
    // or a generous wall limit passes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(360);
    int clicks = 0;
    while (Running() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        Run("xdotool mousemove --window " + wid.substr(0, wid.find('\n')) + " " +
            std::to_string(p.x) + " " + std::to_string(p.y) + " click 1 2>/dev/null");
        ++clicks;
        const nlohmann::json live = LiveRecord();
        if (live.is_object() && live.value("PropProgress", 0) >= 2 && live.contains("CoinInfos") &&
            live["CoinInfos"].is_array() &&
            std::any_of(live["CoinInfos"].begin(), live["CoinInfos"].end(),
                        [](const auto& c) { return c.value("PosZ", 0.0) < -8.6; }))
            break;
    }
    // The game need not play out its game time, which a loaded machine may
    // stretch past any wall limit: SIGTERM ends it normally, saving as it goes.
    game.Signal(SIGTERM);
    const int code = Wait(180);
    ASSERT_EQ(code, 0) << Stderr();

    const nlohmann::json record = Record();
    ASSERT_TRUE(record.is_object());
    // Every paid tap charges the prop by one step (and nothing here fires a
    // prop), so the charge counts the spent coins even when won coins land.
    const int spent = record["PropProgress"].get<int>();
    // Clicks during the one-second boot scene and the preload page do nothing;
    // a spend saves the tray as it is before its piece drops, so it takes two
    // paid clicks for a dropped piece to be in the record.
    ASSERT_GE(spent, 2);
    EXPECT_LE(spent, clicks);
    // The lone coin is out of the pusher's reach. The record is saved as each
    // coin is spent, with the pieces on the tray then: the lone coin and the
    // dropped pieces, which land behind any layout position (a drop riding
    // into the slot catcher may add a reward's pieces too).
    ASSERT_TRUE(record["CoinInfos"].is_array());
    const int pieces = static_cast<int>(record["CoinInfos"].size());
    int atTheBack = 0, lone = 0;
    for (const auto& piece : record["CoinInfos"]) {
        const double z = piece["PosZ"].get<double>();
        atTheBack += z < -8.6;
        lone += std::abs(z + 6.0) < 0.3 && std::abs(piece["PosX"].get<double>() + 14.0) < 0.3;
    }
    EXPECT_EQ(lone, 1);
    EXPECT_GE(atTheBack, 1);
    EXPECT_GE(pieces, 2);
}

TEST_F(WindowRunTest, TheScreenshotShowsTheBoardAndTheHudCountersWhereTheLayoutPutsThem) {
    const fs::path shot = dir / "shot.png";
    SeedRecord(888, false);
    Start({"--fixed-dt", "0.0166667", "--seconds", "4", "--seed", "2", "--stats", "--screenshot",
           shot.string(), "--data-dir", dir.string()});
    ASSERT_EQ(Wait(180), 0) << Stderr();
    // A start without a sound card or swap control says so in one line.
    const std::string said = Stderr();
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_EQ(said.find("vertical sync"), std::string::npos) << said;
    auto stats = nlohmann::json::parse(Stdout(), nullptr, false);
    ASSERT_TRUE(stats.is_object()) << Stdout();
    EXPECT_LE(stats["draw_calls"].get<int>(), 40);
    auto png = engine::PngFile::Read(shot.string());
    ASSERT_TRUE(png.ok()) << png.error().message;
    const engine::text::Image& img = png.value();
    ASSERT_EQ(img.Width(), 540);
    ASSERT_EQ(img.Height(), 960);

    // Not blank: the board's gold coins fill much of the lower half.
    int gold = 0;
    for (int y = 480; y < 960; y += 2)
        for (int x = 0; x < 540; x += 2) {
            const auto c = img.At(x, y);
            gold += c.r > 170 && c.g > 100 && c.b < 110 && c.r > c.g;
        }
    EXPECT_GT(gold, 3000);

    // The counters: bright digits inside the rectangles the layout gives them,
    // over a dark pill.
    ASSERT_TRUE(stats["hud"].contains("coins")) << stats.dump();
    for (const char* key : {"coins", "cash"}) {
        const auto& r = stats["hud"][key];
        const int x0 = r[0].get<int>(), y0 = r[1].get<int>();
        const int w = r[2].get<int>(), h = r[3].get<int>();
        ASSERT_GT(w, 10);
        ASSERT_GT(h, 10);
        EXPECT_LT(y0 + h, 960 / 4) << key << " is not in the top bar";
        int bright = 0, dark = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const auto c = img.At(x, y);
                bright += (c.r + c.g + c.b) > 450;
                dark += (c.r + c.g + c.b) < 150;
            }
        EXPECT_GT(bright, w * h / 20) << key;
        EXPECT_GT(dark, w * h / 20) << key;
    }
}

TEST_F(WindowRunTest, AScriptPressesInTheWindowAndItsScreenshotMatchesItsDump) {
    const fs::path shot = dir / "page.png";
    const fs::path ui = dir / "ui.json";
    std::ofstream(dir / "s.txt") << "wait 4\npress btn_go\nwait 1.5\nscreenshot " << shot.string()
                                 << "\ndump " << ui.string() << "\nquit\n";
    Start({"--fixed-dt", "0.0166667", "--seconds", "100", "--seed", "2", "--stats", "--script",
           (dir / "s.txt").string(), "--data-dir", dir.string()});
    ASSERT_EQ(Wait(180), 0) << Stderr();
    auto stats = nlohmann::json::parse(Stdout(), nullptr, false);
    ASSERT_TRUE(stats.is_object()) << Stdout();
    EXPECT_LT(stats["sim_seconds"].get<double>(), 10.0) << "quit ends the run";

    auto png = engine::PngFile::Read(shot.string());
    ASSERT_TRUE(png.ok()) << png.error().message;
    const engine::text::Image& img = png.value();
    ASSERT_EQ(img.Width(), 540);
    std::ifstream in(ui);
    auto dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    // The received-coins page opened by the press: its green collect button
    // is where the dump puts it, in reference units at twice the window's.
    bool found = false;
    for (const auto& e : dump["elements"]) {
        if (e["name"] != "BtnCollect")
            continue;
        found = true;
        EXPECT_TRUE(e["interactable"].get<bool>());
        const auto& r = e["rect"];
        int green = 0, all = 0;
        for (int y = int(r[1].get<double>() / 2 + 8);
             y < int((r[1].get<double>() + r[3].get<double>()) / 2 - 8); ++y)
            for (int x = int(r[0].get<double>() / 2 + 8);
                 x < int((r[0].get<double>() + r[2].get<double>()) / 2 - 8); ++x) {
                const auto c = img.At(x, y);
                green += c.g > 120 && c.g > c.r + 40 && c.g > c.b + 30;
                ++all;
            }
        ASSERT_GT(all, 100);
        EXPECT_GT(green, all / 3) << "the button is not drawn where the dump says";
    }
    EXPECT_TRUE(found) << "the press opened no received-coins page";
}

// A press on a page's button closes the page and nothing else: the board
// under it never takes the press as a tap (which would spend a coin and drop
// it). A real mouse click, whose press and release come within one frame,
// and a finger's tap that a script sends through the window's event queue.
TEST_F(WindowRunTest, APressOnAPagesButtonNeverTapsTheTrayByMouseOrFinger) {
    const fs::path opened = dir / "opened.json";
    const fs::path clicked = dir / "clicked.json";
    const fs::path tapped = dir / "tapped.json";
    // A fresh save: the welcome tip and its gift, then the jackpot page
    // twice, its GOT IT! button at (540, 1362) of the reference frame.
    std::ofstream(dir / "s.txt") << "wait 4\npress btn_go\nwait 2\npress BtnCollect\nwait 3\n"
                                    "press btn_Jackpot\nwait 2\ndump "
                                 << opened.string() << "\nwait 5\ndump " << clicked.string()
                                 << "\npress btn_Jackpot\nwait 2\npress 540 1362\nwait 3\ndump "
                                 << tapped.string() << "\nquit\n";
    Start({"--fixed-dt", "0.0166667", "--seconds", "200", "--seed", "3", "--stats", "--script",
           (dir / "s.txt").string(), "--data-dir", dir.string()});
    // A loaded machine may take minutes over the first seconds of the game.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(480);
    while (!fs::exists(opened) && Running() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(opened)) << Stderr();
    const std::string wid =
        Run("xdotool search --onlyvisible --name 'Coin Pusher' 2>/dev/null | head -n 1");
    ASSERT_FALSE(wid.empty());
    Run("xdotool mousemove --window " + wid.substr(0, wid.find('\n')) +
        " 270 681 click 1 2>/dev/null");
    ASSERT_EQ(Wait(480), 0) << Stderr();

    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in, nullptr, false);
    };
    auto jackpotShown = [](const nlohmann::json& dump) {
        for (const auto& e : dump["elements"])
            if (e["path"].get<std::string>().find("Vo_JackpotTipPanel") != std::string::npos)
                return true;
        return false;
    };
    const nlohmann::json before = read(opened), afterClick = read(clicked), afterTap = read(tapped);
    ASSERT_TRUE(before.is_object() && afterClick.is_object() && afterTap.is_object());
    ASSERT_TRUE(jackpotShown(before));
    EXPECT_EQ(before["coins"], 100) << "the welcome gift";
    EXPECT_FALSE(jackpotShown(afterClick)) << "the click closed the page";
    EXPECT_FALSE(jackpotShown(afterTap)) << "the tap closed the page";
    // Won coins may only add; a tap on the tray would take one.
    EXPECT_GE(afterClick["coins"].get<int>(), 100) << "the click dropped a coin";
    EXPECT_GE(afterTap["coins"].get<int>(), 100) << "the tap dropped a coin";
    auto stats = nlohmann::json::parse(Stdout(), nullptr, false);
    ASSERT_TRUE(stats.is_object()) << Stdout();
    EXPECT_EQ(stats["coins_dropped"], 0);
    EXPECT_EQ(stats["meter"]["dropped"], 0);
}

// F11 with no window manager (as here): the window keeps its size, and the
// game keeps drawing the whole picture into it.
TEST_F(WindowRunTest, FullScreenWithoutAWindowManagerShowsTheWholePicture) {
    const fs::path marker = dir / "marker.json";
    const fs::path shot = dir / "shot.png";
    SeedRecord(888, false);
    std::ofstream(dir / "s.txt") << "wait 3\ndump " << marker.string() << "\nwait 2\nscreenshot "
                                 << shot.string() << "\nquit\n";
    Start({"--fixed-dt", "0.0166667", "--seconds", "100", "--seed", "2", "--stats", "--script",
           (dir / "s.txt").string(), "--data-dir", dir.string()});
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(480);
    while (!fs::exists(marker) && Running() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(marker)) << Stderr();
    const std::string wid =
        Run("xdotool search --onlyvisible --name 'Coin Pusher' 2>/dev/null | head -n 1");
    ASSERT_FALSE(wid.empty());
    Run("xdotool key --window " + wid.substr(0, wid.find('\n')) + " F11 2>/dev/null");
    ASSERT_EQ(Wait(480), 0) << Stderr();

    auto png = engine::PngFile::Read(shot.string());
    ASSERT_TRUE(png.ok()) << png.error().message;
    const engine::text::Image& img = png.value();
    ASSERT_EQ(img.Width(), 540);
    ASSERT_EQ(img.Height(), 960);
    // The board's gold fills much of the lower half, and the coin counter's
    // digits are where the layout of a 540 x 960 window puts them.
    int gold = 0;
    for (int y = 480; y < 960; y += 2)
        for (int x = 0; x < 540; x += 2) {
            const auto c = img.At(x, y);
            gold += c.r > 170 && c.g > 100 && c.b < 110 && c.r > c.g;
        }
    EXPECT_GT(gold, 3000);
    auto stats = nlohmann::json::parse(Stdout(), nullptr, false);
    ASSERT_TRUE(stats.is_object()) << Stdout();
    const auto& r = stats["hud"]["coins"];
    ASSERT_TRUE(r.is_array()) << stats.dump();
    int bright = 0;
    for (int y = r[1].get<int>(); y < r[1].get<int>() + r[3].get<int>(); ++y)
        for (int x = r[0].get<int>(); x < r[0].get<int>() + r[2].get<int>(); ++x) {
            const auto c = img.At(x, y);
            bright += (c.r + c.g + c.b) > 450;
        }
    EXPECT_GT(bright, r[2].get<int>() * r[3].get<int>() / 20);
}

TEST_F(WindowRunTest, WithoutADisplayTheGameSaysSoAndExits) {
    const std::string cmd = "SDL_VIDEODRIVER=x11 DISPLAY=:9999 " + std::string(COIN_BINARY_DIR) +
                            "/bin/coinpusher --frames 5 --data-dir " + dir.string() +
                            " 2>&1; echo \"exit=$?\"";
    const std::string text = Run(cmd);
    EXPECT_NE(text.find("cannot open the game window"), std::string::npos) << text;
    EXPECT_NE(text.find("exit=1"), std::string::npos) << text;
    // With no display variable at all SDL would fall back to a driver that
    // draws off screen; that is no window either.
    const std::string none =
        Run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(COIN_BINARY_DIR) +
            "/bin/coinpusher --frames 5 --data-dir " + dir.string() + " 2>&1; echo \"exit=$?\"");
    EXPECT_NE(none.find("cannot open the game window: no display"), std::string::npos) << none;
    EXPECT_NE(none.find("exit=1"), std::string::npos) << none;
    EXPECT_NE(Run(std::string(COIN_BINARY_DIR) + "/bin/coinpusher --headless --screenshot x.png "
                                                 "2>&1; echo \"exit=$?\"")
                  .find("exit=2"),
              std::string::npos);
}

}  // namespace
