#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The code stays -1 unless the command exited normally; real exit statuses run from 0 to 255, so
// the two can't be confused.
struct LabRun {
    int code = -1;
    std::string err;
};

// Runs the lab with `args`; its standard output is dropped, its errors kept.
LabRun Lab(const std::string& args, const TempFolder& tmp) {
    // Every call in a test uses the same file. The shell's redirection empties it first, so err
    // holds the messages of this run alone.
    const std::string errFile = tmp.Path("lab.err");
    // The arguments reach the shell unquoted, which lets one string carry several of them; a path
    // put into args must therefore hold no spaces or shell characters.
    const std::string cmd =
        std::string(COIN_BINARY_DIR) + "/bin/coinpusher-lab " + args + " >/dev/null 2>" + errFile;
    LabRun run;
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, and WEXITSTATUS turns it back into 2.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    // With an empty error file this inserts nothing and sets the stream's failbit, but str() still
    // returns an empty string.
    s << in.rdbuf();
    run.err = s.str();
    return run;
}

// Parses with exceptions off, so a missing or malformed file comes back as a discarded value. That
// is no object, and ExpectPlaySchema() reports it at its first assertion.
nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// A last line without a newline counts too, and a file that can't be opened gives 0.
int Lines(const fs::path& path) {
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

// For the fields that have no value in some runs, such as the exit code of a game ended by a
// signal.
bool IsNumberOrNull(const nlohmann::json& v) {
    return v.is_number() || v.is_null();
}

// Every field of the schema with its type; the test names what is wrong.
// Copies: a missing key reads as null instead of failing an assertion.
void ExpectPlaySchema(nlohmann::json d) {
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["kind"], "play");
    EXPECT_EQ(d["version"], 1);
    for (const char* k : {"runs", "minutes", "seed", "jobs"})
        EXPECT_TRUE(d["settings"][k].is_number()) << k;
    EXPECT_TRUE(d["settings"]["game"].is_string());
    EXPECT_TRUE(d["wall_seconds"].is_number());
    ASSERT_TRUE(d["runs"].is_array());
    for (nlohmann::json r : d["runs"]) {
        EXPECT_TRUE(r["seed"].is_number_unsigned());
        EXPECT_TRUE(r["status"].is_string());
        EXPECT_TRUE(IsNumberOrNull(r["exit_code"]));
        EXPECT_TRUE(r["wall_seconds"].is_number());
        EXPECT_TRUE(r["last_output"].is_string());
        EXPECT_TRUE(IsNumberOrNull(r["ran_out_at"]));
        EXPECT_TRUE(r["features"].is_object());
        EXPECT_TRUE(r["bonus_games"].is_object());
        ASSERT_TRUE(r["samples"].is_array());
        for (nlohmann::json s : r["samples"])
            for (const char* k :
                 {"t",        "coins", "cash",   "level",         "xp",          "dropped",
                  "won",      "lost",  "slot",   "features",      "bonus_games", "videos",
                  "calendar", "shop",  "quests", "level_up",      "offline",     "regen",
                  "gift",     "low_s", "zero_s", "longest_zero_s"})
                ASSERT_TRUE(s[k].is_number()) << k << " in " << s.dump();
        for (nlohmann::json s : r["samples"])
            ASSERT_TRUE(IsNumberOrNull(s["min_coins"])) << s.dump();
        if (!r["samples"].empty()) {
            for (const char* k : {"coins", "cash", "level", "dropped", "won", "lost"})
                EXPECT_EQ(r["final"][k], r["samples"].back()[k]) << k;
        }
    }
}

class PlayCommandTest : public ::testing::Test {
protected:
    // A stand-in game: by its --seed it writes a good timeline and exits 0
    // (any seed not below), crashes by a signal after some output (2), hangs
    // (3), exits with 3 (4) or exits 0 with a broken timeline (5).
    std::string FakeGame() {
        const std::string path = tmp.Path("fake-game.sh");
        // The temporary stream closes the script at the end of this statement, before it is made
        // executable and run. The path of the marker file is spliced in between two raw strings,
        // so any start of the script leaves "started" behind. The first sample is written before
        // the seed is looked at, which is why even the crashing and hanging games have one sample.
        std::ofstream(path) << R"(#!/bin/sh
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=$2; shift ;;
    --timeline) timeline=$2; shift ;;
  esac
  shift
done
touch ")" << tmp.Path("started")
                            << R"("
sample='"coins":100,"cash":0,"level":1,"xp":0,"dropped":3,"won":1,"lost":0,"slot":0,"features":0,"bonus_games":0,"videos":0,"calendar":0,"shop":0,"quests":0,"level_up":0,"offline":0,"regen":0,"gift":0,"low_s":0,"zero_s":0,"longest_zero_s":0,"min_coins":100'
echo "{\"t\":0,$sample}" > "$timeline"
case "$seed" in
  2) i=0; while [ $i -lt 60 ]; do echo "line $i"; i=$((i+1)); done
     echo "about to fall over" >&2; kill -SEGV $$ ;;
  3) echo "waiting forever"; exec sleep 1000 ;;
  4) echo "no such level" >&2; exit 3 ;;
  5) echo "not json" >> "$timeline"; exit 0 ;;
esac
echo "{\"t\":10,$sample,\"end\":{\"features\":{\"Vo_FeatureWall\":2},\"bonus_games\":{\"flip_cards\":1},\"ran_out_at\":4.5}}" >> "$timeline"
)";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    TempFolder tmp{"coin-lab"};
};

TEST_F(PlayCommandTest, ShortRunsOfTheRealGameWriteTheSchemaAndRepeatFromTheirSeeds) {
    const fs::path out = tmp.Path("out");
    // 0.4 minutes are 24 seconds of play, short enough for a test yet long enough for two samples
    // on the 10 second grid after the first.
    LabRun run = Lab("play --runs 2 --minutes 0.4 --seed 7 --jobs 2 --out " + out.string(), tmp);
    ASSERT_EQ(run.code, 0) << run.err;
    nlohmann::json d = ReadJson(out / "data.json");
    ExpectPlaySchema(d);
    ASSERT_EQ(d["runs"].size(), 2u);
    for (nlohmann::json r : d["runs"]) {
        EXPECT_EQ(r["status"], "ok") << r["last_output"];
        EXPECT_EQ(r["exit_code"], 0);
        // A sample at the start, every 10 s and at the end of 24 s.
        ASSERT_EQ(r["samples"].size(), 4u);
        EXPECT_NEAR(r["samples"].back()["t"].get<double>(), 24.0, 0.05);
        EXPECT_GT(r["samples"].back()["dropped"].get<int>(), 10) << "the player did not tap";
        EXPECT_EQ(r["bonus_games"].size(), 3u);
    }
    // With two jobs either game may end first; the runs must still be listed by seed, counting up
    // from --seed: 7, then 8.
    EXPECT_EQ(d["runs"][0]["seed"], 7);
    EXPECT_EQ(d["runs"][1]["seed"], 8);
    // Both tables have one header line; then come 2 runs here and 2 runs of 4 samples, so 8 rows,
    // in the next.
    EXPECT_EQ(Lines(out / "runs.csv"), 1 + 2);
    EXPECT_EQ(Lines(out / "samples.csv"), 1 + 8);

    // Seed 8 was the second of two parallel runs above and is now the only one. Equal samples and
    // features show that the outcome hangs on the seed, not on the position or the number of jobs.
    // Wall times are left out, since they differ from run to run.
    const fs::path again = tmp.Path("again");
    ASSERT_EQ(
        Lab("play --runs 1 --minutes 0.4 --seed 8 --jobs 1 --out " + again.string(), tmp).code, 0);
    nlohmann::json d2 = ReadJson(again / "data.json");
    ASSERT_EQ(d2["runs"].size(), 1u);
    EXPECT_EQ(d2["runs"][0]["samples"], d["runs"][1]["samples"]);
    EXPECT_EQ(d2["runs"][0]["features"], d["runs"][1]["features"]);
}

TEST_F(PlayCommandTest, GamesThatCrashHangOrLeaveNoTimelineAreFailedWhileTheOthersComplete) {
    const fs::path out = tmp.Path("out");
    // Six runs from seed 1 take the script through each of its branches, with seeds 1 and 6 as the
    // good games. The limit of 3 seconds is what ends seed 3, which would sleep for 1000.
    LabRun run = Lab("play --runs 6 --minutes 1 --seed 1 --jobs 3 --time-limit 3 --game " +
                         FakeGame() + " --out " + out.string(),
                     tmp);
    // Exit code 1 means that the command did its work but some games failed; 2 is kept for
    // commands that are refused.
    EXPECT_EQ(run.code, 1) << run.err;
    nlohmann::json d = ReadJson(out / "data.json");
    ExpectPlaySchema(d);
    ASSERT_EQ(d["runs"].size(), 6u);
    // The exit code is a JSON value so that a row can expect either a number or null.
    struct Case {
        int seed;
        const char* status;
        nlohmann::json exitCode;
        const char* output;
        size_t samples;
    };
    // Seeds 2 and 4 both count as crashed, but only a game that exits by itself has an exit code:
    // null after the signal, 3 after exit 3. Seed 5 exits with 0 and still fails, because its
    // second line is not JSON; its first line is kept as the one sample.
    const Case cases[] = {
        {1, "ok", 0, "", 2},
        {2, "crashed", nullptr, "line 59\nabout to fall over", 1},
        {3, "timed_out", nullptr, "waiting forever", 1},
        {4, "crashed", 3, "no such level", 1},
        {5, "failed", 0, "", 1},
        {6, "ok", 0, "", 2},
    };
    for (const Case& c : cases) {
        nlohmann::json r = d["runs"][static_cast<size_t>(c.seed - 1)];
        SCOPED_TRACE(r.dump());
        EXPECT_EQ(r["seed"], c.seed);
        EXPECT_EQ(r["status"], c.status);
        EXPECT_EQ(r["exit_code"], c.exitCode);
        EXPECT_NE(r["last_output"].get<std::string>().find(c.output), std::string::npos);
        EXPECT_EQ(r["samples"].size(), c.samples);
        // A failed game has to be named in the errors, for example "seed 3 timed_out", while for a
        // good one the text "seed 1 ok" must be absent.
        const bool named =
            run.err.find("seed " + std::to_string(c.seed) + " " + c.status) != std::string::npos;
        EXPECT_EQ(named, std::string(c.status) != "ok") << run.err;
    }
    // The last 40 lines only.
    EXPECT_EQ(d["runs"][1]["last_output"].get<std::string>().find("line 20\n"), std::string::npos);
    EXPECT_NE(d["runs"][1]["last_output"].get<std::string>().find("line 21\n"), std::string::npos);
    // These values come from the "end" object on the script's last line, whose counts are stored
    // directly in the run.
    nlohmann::json good = d["runs"][0];
    EXPECT_EQ(good["ran_out_at"], 4.5);
    EXPECT_EQ(good["features"]["Vo_FeatureWall"], 2);
    EXPECT_EQ(good["bonus_games"]["flip_cards"], 1);
    // Leaves plenty of room above the 3 second limit on a slow machine, yet stays far below the
    // 1000 seconds of the sleep.
    EXPECT_LT(d["wall_seconds"].get<double>(), 30.0) << "the hanging game was not killed";
}

TEST_F(PlayCommandTest, AnOutputFolderThatCannotBeWrittenFailsBeforeAnyGameStarts) {
    std::ofstream(tmp.Path("file")) << "x";
    const std::string game = FakeGame();
    // Three ways to be unwritable: the path is a plain file, its parent is a plain file, or it
    // lies in /proc, where even root can't make a folder.
    for (const std::string& out :
         {tmp.Path("file"), tmp.Path("file") + "/sub", std::string("/proc/coinpusher-lab-out")}) {
        LabRun run = Lab("play --runs 2 --minutes 1 --game " + game + " --out " + out, tmp);
        EXPECT_EQ(run.code, 2) << out;
        EXPECT_NE(run.err.find("--out: "), std::string::npos) << run.err;
        // Looks for the path up to its last slash, so a message naming either the folder itself or
        // just its parent passes: for the /proc case "/proc" is enough.
        EXPECT_NE(run.err.find(out.substr(0, out.rfind('/'))), std::string::npos) << run.err;
        // The marker is never removed between the passes, so a game started by any earlier path
        // would show here as well.
        EXPECT_FALSE(fs::exists(tmp.Path("started"))) << out << ": a game started";
    }
}

TEST_F(PlayCommandTest, BadFlagsAndCommandsExitWithTwoNamingThem) {
    struct Case {
        std::string args;
        const char* mentions;
    };
    const std::string out = " --out " + tmp.Path("out");
    // Rows with a full set of flags break just one of them, so the message can be pinned to that
    // flag. The nan row matters because number parsers commonly accept the word, and a plain "less
    // than or equal to zero" test is false for it.
    const Case cases[] = {
        {"", "usage: coinpusher-lab"},
        {"dance", "unknown command 'dance'"},
        {"play --minutes 1" + out, "--runs is needed"},
        {"play --runs 2" + out, "--minutes is needed"},
        {"play --runs 2 --minutes 1", "--out is needed"},
        {"play --runs 0 --minutes 1" + out, "--runs needs"},
        {"play --runs many --minutes 1" + out, "--runs needs"},
        {"play --runs 2 --minutes -1" + out, "--minutes needs"},
        {"play --runs 2 --minutes nan" + out, "--minutes needs"},
        {"play --runs 2 --minutes 1 --jobs 0" + out, "--jobs needs"},
        {"play --runs 2 --minutes 1 --seed -4" + out, "--seed needs"},
        {"play --runs 2 --minutes 1 --time-limit 0" + out, "--time-limit needs"},
        {"play --runs 2 --minutes 1 --fast" + out, "unknown option '--fast'"},
        {"play --runs 2 --minutes 1 --game /nonexistent/game" + out, "no game to run at"},
        {"play --runs 2 --minutes 1 --out", "--out needs"},
    };
    for (const Case& c : cases) {
        LabRun run = Lab(c.args, tmp);
        EXPECT_EQ(run.code, 2) << c.args;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.args << ": " << run.err;
    }
    // Checked after the whole loop: none of the refused commands may have created the output
    // folder.
    EXPECT_FALSE(fs::exists(tmp.Path("out")));
    // Help that was asked for is a success, unlike the usage text shown above as an error with
    // exit code 2.
    LabRun help = Lab("--help", tmp);
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(Lab("play --help", tmp).code, 0);
}

}  // namespace
