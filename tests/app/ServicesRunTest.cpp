/*
 * Serves an enciphered ad configuration and a country code from an HTTP server inside the test
 * process, runs the game against it, and then inspects the files the game left. The server is
 * bound first because its port goes into the settings file that the game is given. Once the game
 * has ended, the server is stopped and its thread joined before any result is checked.
 */
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"
#include "services/core/Blowfish.h"
#include "services/core/GameSettings.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, which the comparison with the cached document relies
// on.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A whole headless run against a configuration server and a country service
// on this machine: the ad configuration is downloaded, deciphered, chosen and
// cached, the country code is stored, and analytics events reach the data
// directory.
TEST(ServicesRunTest, AHeadlessRunTalksToTheConfigurationServer) {
    const std::string pass = GameSettings::Defaults().String("cipher_pass_phrase");
    // The cipher's key is shared static state, so Init has to come before Encrypt. Reset drops it
    // afterwards; the game is a separate process and is not affected.
    ASSERT_TRUE(Blowfish::Init(pass).ok());
    auto doc = Blowfish::Encrypt(ReadFile(fs::path(COIN_SOURCE_DIR) / "data/remote/adConfig.json"));
    ASSERT_TRUE(doc.ok()) << doc.error().message;
    Blowfish::Reset();
    const std::string packageId = GameSettings::Defaults().String("package_id");

    httplib::Server server;
    // Written on the server's side and read only after the join, when no handler can still be
    // running.
    int adConfigHits = 0;
    server.Get("/country", [](const httplib::Request&, httplib::Response& res) {
        // The space and line break around the code are deliberate: the stored value is expected to
        // be plain SE, so the game has to trim the reply.
        res.set_content(" SE\n", "text/plain");
    });
    server.Get("/Fairstep/" + packageId + "/RemoteConfig/adConfig_v2.txt",
               [&](const httplib::Request&, httplib::Response& res) {
                   ++adConfigHits;
                   res.set_content(doc.value(), "text/plain");
               });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });

    const fs::path dir = fs::temp_directory_path() / ("cp-services-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    {
        // The inner block closes the stream, so the settings are on disk before the game starts.
        std::ofstream settings(dir / "settings.json");
        settings << nlohmann::json{{"config_base_url", base + "/"},
                                   {"country_url", base + "/country"}}
                        .dump();
    }
    const std::string cmd = std::string(COIN_BINARY_DIR) +
                            "/bin/coinpusher --headless --fixed-dt 0.05 --seconds 4 --data-dir " +
                            (dir / "data").string() + " --settings " +
                            (dir / "settings.json").string() + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // A failed ASSERT returns from the test at once, and destroying a thread that is still
    // joinable would terminate the whole process, so both calls come before the checks.
    server.stop();
    serving.join();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(adConfigHits, 1);

    // The good document is cached as it came.
    const fs::path cache = dir / "data" / "a001.adConfig_v2.txt";
    ASSERT_TRUE(fs::exists(cache));
    // The cache must match the enciphered text, not the JSON inside it.
    EXPECT_EQ(ReadFile(cache), doc.value());
    auto store = engine::KeyValueStore::Open((dir / "data" / "prefs.sqlite").string());
    ASSERT_TRUE(store.ok());
    auto player =
        nlohmann::json::parse(store.value()->GetString("Vrenn_PlayerManager_"), nullptr, false);
    ASSERT_TRUE(player.is_object());
    EXPECT_EQ(player["CountryCode"], "SE");
    EXPECT_TRUE(fs::exists(dir / "data" / "analytics.sqlite"));
    fs::remove_all(dir);
}

}  // namespace
