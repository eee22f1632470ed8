#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/net/LocalServers.h"

namespace {

namespace fs = std::filesystem;

// Every request the services make gets a 404, after `delay`.
class ServicesServer {
public:
    explicit ServicesServer(std::chrono::milliseconds delay) {
        auto answer = [delay](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(delay);
            res.status = 404;
        };
        server_.server().Get(".*", answer);
        server_.server().Post(".*", answer);
    }
    bool Start() { return server_.Start(); }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

private:
    testsupport::LocalServer<httplib::Server> server_;
};

std::vector<std::string> TraceLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("trace ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The services' replies come when the network delivers them, whatever frame the game is at.
// A seeded fixed-step run must play the same game all the same: here one run's services are
// answered at once and the other's a third of a second late. (Routines used to resume in the
// order of the slots they were given; a routine waiting on a reply frees its slot when the
// reply comes, so two routines due on the same frame, a coin layout row and the next layout,
// swapped their order and took each other's pooled coins. Ten minutes parted the two runs for
// each of the four seeds tried.)
TEST(HeadlessRunLong, ASeedReplaysTheSameGameWhenTheServicesAnswerLate) {
    ServicesServer prompt(std::chrono::milliseconds(0));
    ServicesServer late(std::chrono::milliseconds(300));
    ASSERT_TRUE(prompt.Start());
    ASSERT_TRUE(late.Start());
    const fs::path root = fs::temp_directory_path() / ("cp-replay-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);

    auto run = [&root](const std::string& name, const std::string& base) {
        const fs::path settings = root / (name + ".json");
        std::ofstream(settings) << nlohmann::json{
            {"config_base_url", base + "/"},
            {"country_url",
             base + "/country"}}.dump();
        const fs::path trace = root / (name + ".trace");
        const std::string cmd = std::string(COIN_BINARY_DIR) +
                                "/bin/coinpusher --headless --fixed-dt 0.0166667 --seconds 600 "
                                "--seed 2 --autoplay --coins 1000 --trace-hash 60 --data-dir " +
                                (root / name).string() + " --settings " + settings.string() +
                                " >/dev/null 2>" + trace.string();
        const int status = std::system(cmd.c_str());
        return std::make_pair(status, TraceLines(trace));
    };
    auto first = std::async(std::launch::async, run, "prompt", prompt.Base());
    auto second = std::async(std::launch::async, run, "late", late.Base());
    const auto [promptStatus, promptTrace] = first.get();
    const auto [lateStatus, lateTrace] = second.get();
    fs::remove_all(root);

    EXPECT_EQ(promptStatus, 0);
    EXPECT_EQ(lateStatus, 0);
    ASSERT_EQ(promptTrace.size(), 600u);
    ASSERT_EQ(lateTrace.size(), promptTrace.size());
    for (size_t i = 0; i < promptTrace.size(); ++i)
        ASSERT_EQ(lateTrace[i], promptTrace[i]) << "the runs part by this line";
}

}  // namespace
