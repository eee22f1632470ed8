#include <signal.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LabFixtures.h"
#include "LabProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class LabFaultsTest : public ::testing::Test {
protected:
    TempFolder tmp{"coin-lab"};
};

// The lab killed outright (SIGKILL, the out-of-memory killer) takes its games
// with it, and the next run clears the folders it left.
TEST_F(LabFaultsTest, AKilledLabTakesItsGamesWithItAndTheNextRunClearsItsFolders) {
    const fs::path temp = tmp.Path("temp");
    const fs::path pids = tmp.Path("pids");
    fs::create_directories(temp);
    fs::create_directories(pids);
    const std::string hang = tmp.Path("hang");
    std::ofstream(hang) << "";
    const std::string game = WriteFakeGame(tmp.Path("game.sh"), hang, pids.string());
    LabProcessOptions o;
    o.env = {{"TMPDIR", temp.string()}};
    o.log = tmp.Path("lab.log");
    const pid_t lab = StartProcess(LabExecutable(),
                                   {"play", "--runs", "2", "--minutes", "1", "--jobs", "2",
                                    "--game", game, "--out", tmp.Path("out")},
                                   o);
    ASSERT_TRUE(WaitFor(20, [&] { return Entries(pids).size() == 2; }))
        << ReadWhole(tmp.Path("lab.log"));
    std::vector<pid_t> games;
    for (const std::string& seed : Entries(pids)) {
        std::ifstream in(pids / seed);
        pid_t pid = 0;
        in >> pid;
        games.push_back(pid);
    }
    ASSERT_FALSE(Entries(temp).empty()) << "the games' folders are not under TMPDIR";
    ::kill(lab, SIGKILL);
    WaitExit(lab);
    for (pid_t g : games) {
        EXPECT_TRUE(WaitFor(10, [&] { return !Running(g); }))
            << "game " << g << " outlived the lab";
        if (Running(g))
            ::kill(g, SIGKILL);
    }

    fs::remove(hang);
    const LabResult again =
        RunLab({"play", "--runs", "1", "--minutes", "1", "--game", game, "--out", tmp.Path("out")},
               tmp.Path("again.log"), o);
    EXPECT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(Entries(temp), std::vector<std::string>{}) << "the killed run's folders were left";
}

TEST_F(LabFaultsTest, AGameThatIsAFolderOrNotExecutableIsRefusedBeforeAnyGameStarts) {
    fs::create_directories(tmp.Path("folder"));
    std::ofstream(tmp.Path("plain")) << "#!/bin/sh\n";
    struct Case {
        std::string game;
        const char* why;
    };
    const Case cases[] = {
        {tmp.Path("folder"), "is a folder"},
        {tmp.Path("plain"), "is not executable"},
        {tmp.Path("missing"), "No such file"},
    };
    for (const Case& c : cases) {
        const std::string out = c.game + "-out";
        const LabResult r =
            RunLab({"play", "--runs", "2", "--minutes", "1", "--game", c.game, "--out", out},
                   tmp.Path("lab.log"));
        EXPECT_EQ(r.code, 2) << c.game << ": " << r.log;
        EXPECT_NE(r.log.find("no game to run at " + c.game), std::string::npos) << r.log;
        EXPECT_NE(r.log.find(c.why), std::string::npos) << r.log;
        EXPECT_FALSE(fs::exists(out)) << c.game;
    }
}

// A folder that fills up while the lab writes: its own exit code and message,
// and the data and report stay as they were, all of them or none.
TEST_F(LabFaultsTest, AWriteThatFailsHasItsOwnExitAndLeavesTheFolderAsItWas) {
    const std::string game = WriteFakeGame(tmp.Path("game.sh"));
    const fs::path out = tmp.Path("out");
    const std::vector<std::string> files = {"data.json", "runs.csv", "samples.csv", "report.html"};
    ASSERT_EQ(RunLab({"play", "--runs", "2", "--minutes", "1", "--seed", "1", "--game", game,
                      "--out", out.string()},
                     tmp.Path("first.log"))
                  .code,
              0);
    std::vector<std::string> before;
    for (const std::string& f : files)
        before.push_back(ReadWhole((out / f).string()));

    // The data fits under the limit, the report (with its charting library) does not.
    LabProcessOptions full;
    full.fileSizeLimit = 64 * 1024;
    const fs::path fresh = tmp.Path("fresh");
    for (const fs::path& dir : {out, fresh}) {
        const LabResult r = RunLab({"play", "--runs", "2", "--minutes", "1", "--seed", "5",
                                    "--game", game, "--out", dir.string()},
                                   tmp.Path("full.log"), full);
        EXPECT_EQ(r.code, 3) << dir << ": " << r.log;
        EXPECT_NE(r.log.find("cannot write"), std::string::npos) << r.log;
        EXPECT_NE(r.log.find("File too large"), std::string::npos) << r.log;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(ReadWhole((out / files[i]).string()), before[i]) << files[i] << " changed";
        EXPECT_FALSE(fs::exists(fresh / files[i])) << files[i] << " written alone";
    }
    EXPECT_EQ(Entries(out).size(), files.size()) << "a temporary file was left";
    EXPECT_EQ(Entries(fresh).size(), 0u) << "a temporary file was left";

    // A sweep's value is written by the same writer, with the same exit.
    const fs::path sweep = tmp.Path("sweep");
    const LabResult r =
        RunLab({"sweep", "--param", "board_side_rail_front_z", "--values", "-8", "--runs", "2",
                "--minutes", "1", "--game", game, "--out", sweep.string()},
               tmp.Path("sweep.log"), full);
    EXPECT_EQ(r.code, 3) << r.log;
    EXPECT_NE(r.log.find("File too large"), std::string::npos) << r.log;
    EXPECT_EQ(Entries(sweep / "board_side_rail_front_z=-8").size(), 0u);
    EXPECT_FALSE(fs::exists(sweep / "data.json"));
}

}  // namespace
