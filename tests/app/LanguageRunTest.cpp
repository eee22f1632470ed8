#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// A player changes the language on the settings page: the game scene is built
// again in the new language, while the services started with the first scene
// (and their downloads) are not started a second time.
TEST(LanguageRunTest, APickedLanguageRebuildsTheSceneAndTheServicesStartOnce) {
    httplib::Server server;
    std::mutex m;
    std::map<std::string, int> hits;
    server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(m);
        ++hits[req.path];
        res.set_content("SE", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });

    const fs::path dir = fs::temp_directory_path() / ("cp-language-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    std::ofstream(dir / "settings.json") << nlohmann::json{
        {"config_base_url", base + "/"},
        {"country_url", base + "/country"}}.dump();
    const std::string settingsPage = "press btn_MenuBtn\nwait 1\npress btn_Set\nwait 1\n";
    std::ofstream(dir / "s.txt") << "wait 4\npress FirstEnterTip/btn_go\nwait 1\n"
                                    "press Vo_ReceiveCoinPanel/BtnCollect\nwait 3\n"
                                 << settingsPage
                                 << "press dd_Language\nwait 0.5\n"
                                    // Vietnamese lies below the list's first rows.
                                    "drag 540 1400 540 500\nwait 1\n"
                                    "press LanguageList/Vietnam\nwait 4\n"
                                 << settingsPage << "dump " << (dir / "ui.json").string()
                                 << "\nquit\n";
    const std::string cmd =
        std::string(COIN_BINARY_DIR) +
        "/bin/coinpusher --headless --fixed-dt 0.05 --seconds 60 --data-dir " +
        (dir / "data").string() + " --settings " + (dir / "settings.json").string() +
        " --language ChineseSimplified --script " + (dir / "s.txt").string() + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    server.stop();
    serving.join();
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_FALSE(hits.empty()) << "the services reached the server";
    for (const auto& [path, count] : hits)
        EXPECT_EQ(count, 1) << path << " was fetched again after the reload";

    auto store = engine::KeyValueStore::Open((dir / "data" / "prefs.sqlite").string());
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(store.value()->GetString("CurrentLanguage"), "Vietnam");

    std::ifstream in(dir / "ui.json");
    auto dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    std::map<std::string, std::string> picker;
    for (const auto& e : dump["elements"])
        if (e["path"].get<std::string>().find("dd_Language") != std::string::npos &&
            e.contains("text"))
            picker[e["name"]] = e["text"];
    EXPECT_EQ(picker["Title"], "NGÔN NGỮ") << "the rebuilt settings page speaks Vietnamese";
    EXPECT_EQ(picker["Caption"], "Tiếng Việt");
    EXPECT_EQ(dump["coins"], 100) << "the player's balance survives the reload";
    fs::remove_all(dir);
}

}  // namespace
