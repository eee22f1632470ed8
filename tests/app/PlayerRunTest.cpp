#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "support/TempFolder.h"

namespace {

engine::DateTime DumpedNow(const std::string& path) {
    std::ifstream in(path);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (!dump.is_object() || !dump.contains("now"))
        return {};
    auto parsed = engine::DateTime::Parse(dump["now"].get<std::string>());
    return parsed ? parsed.value() : engine::DateTime{};
}

// On a fixed step the player's day moves with game time, so two minutes of
// play are two minutes to the calendar and the shop however fast they ran.
TEST(PlayerRunTest, ThePlayersClockMovesWithGameTimeOnAFixedStep) {
    TempFolder tmp("coin-player");
    std::ofstream(tmp.Path("s.txt")) << "wait 10\ndump " << tmp.Path("a.json")
                                     << "\nwait 120\ndump " << tmp.Path("b.json") << "\nquit\n";
    const std::string cmd = std::string(COIN_BINARY_DIR) +
                            "/bin/coinpusher --headless --fixed-dt 0.0166667 --seed 2 --player "
                            "--script " +
                            tmp.Path("s.txt") + " --data-dir " + tmp.Path("data") +
                            " >/dev/null 2>&1";
    const engine::DateTime before = engine::DateTime::SystemNow();
    const int status = std::system(cmd.c_str());
    const double wall = (engine::DateTime::SystemNow() - before).TotalSeconds();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const double seen =
        (DumpedNow(tmp.Path("b.json")) - DumpedNow(tmp.Path("a.json"))).TotalSeconds();
    EXPECT_NEAR(seen, 120.0, 0.1);
    EXPECT_LT(wall, 100.0) << "too slow a machine to tell game time from wall time";
}

}  // namespace
