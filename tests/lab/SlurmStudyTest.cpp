#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LabFixtures.h"
#include "LabProcess.h"
#include "SlurmCluster.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& path) {
    return nlohmann::json::parse(ReadWhole(path.string()), nullptr, false);
}

nlohmann::json Played(nlohmann::json run) {
    run.erase("wall_seconds");
    return run;
}

struct Jobs {
    std::string shards;
    std::string merge;
};

// The jobs the lab's --submit named.
Jobs Submitted(const std::string& said) {
    std::smatch m;
    static const std::regex jobs("the shards as job ([0-9]+) and the merge as job ([0-9]+)");
    return std::regex_search(said, m, jobs) ? Jobs{m[1].str(), m[2].str()} : Jobs{};
}

// A real cluster of one node with two nodes' worth of CPUs (two shards at a
// time) runs a study's shards as a job array and merges them.
class SlurmStudyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = cluster.Start(4); !why.empty())
            GTEST_SKIP() << why;
        fs::create_directories(tmp.Path("node-tmp"));
        env = cluster.Env();
        // The tasks' temporary folders, to see them cleared.
        env.emplace_back("TMPDIR", tmp.Path("node-tmp"));
    }

    // Submits a study through `coinpusher-lab slurm --submit`.
    Jobs Submit(const std::vector<std::string>& study) {
        std::vector<std::string> args = {"slurm", "--submit"};
        args.insert(args.end(), study.begin(), study.end());
        LabProcessOptions o;
        o.env = env;
        const LabResult r = RunLab(args, tmp.Path("submit.log"), o);
        EXPECT_EQ(r.code, 0) << r.log;
        const Jobs jobs = Submitted(r.log);
        EXPECT_FALSE(jobs.merge.empty()) << r.log;
        return jobs;
    }

    // Waits for `job` to leave the queue.
    bool Ended(const std::string& job, double seconds) {
        return WaitFor(seconds, [&] { return cluster.Client("squeue -h -j " + job).empty(); });
    }

    TempFolder tmp{"coin-slurm"};
    SlurmCluster cluster;
    std::vector<std::pair<std::string, std::string>> env;
};

// The shards play with the study's game settings, as the single run does.
TEST_F(SlurmStudyTest, AStudyInThreeShardsOnTheClusterIsTheSingleRunGameForGame) {
    const std::vector<std::string> study = {
        "--runs", "5", "--minutes", "0.2", "--seed", "21", "--set", "board_side_rail_front_z=-8.5"};
    std::vector<std::string> single = {"play", "--jobs", "2", "--out", tmp.Path("single")};
    single.insert(single.end(), study.begin(), study.end());
    const pid_t local = StartProcess(LabExecutable(), single);

    const fs::path out = tmp.Path("study");
    std::vector<std::string> args = {"--shards", "3",     "--cpus-per-task",
                                     "2",        "--out", out.string()};
    args.insert(args.end(), study.begin(), study.end());
    const std::string job = Submit(args).merge;
    ASSERT_FALSE(job.empty());
    ASSERT_EQ(WaitExit(local), 0);
    ASSERT_TRUE(Ended(job, 240)) << cluster.Client("squeue");
    ASSERT_TRUE(fs::exists(out / "data.json")) << ReadWhole((out / "logs/merge.out").string());

    const nlohmann::json merged = ReadJson(out / "data.json");
    const nlohmann::json alone = ReadJson(tmp.Path("single/data.json"));
    for (const char* k : {"runs", "minutes", "seed", "time_limit", "game_settings"})
        EXPECT_EQ(merged["settings"][k], alone["settings"][k]) << k;
    EXPECT_EQ(merged["settings"]["game_settings"],
              nlohmann::json({{"board_side_rail_front_z", -8.5}}));
    ASSERT_EQ(merged["runs"].size(), 5u);
    ASSERT_EQ(alone["runs"].size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(merged["runs"][i]["status"], "ok") << merged["runs"][i]["last_output"];
        EXPECT_EQ(Played(merged["runs"][i]), Played(alone["runs"][i])) << "game " << i;
    }
    EXPECT_EQ(ReadWhole((out / "samples.csv").string()), ReadWhole(tmp.Path("single/samples.csv")));
    // Each task played on the cores Slurm gave it.
    ASSERT_EQ(merged["shards"].size(), 3u);
    for (const nlohmann::json& s : merged["shards"])
        EXPECT_EQ(s["jobs"], 2) << s.dump();
    EXPECT_EQ(Entries(tmp.Path("node-tmp")), std::vector<std::string>{})
        << "a task left its temporary folder";
    const std::string mergeLog = ReadWhole((out / "logs/merge.out").string());
    EXPECT_NE(mergeLog.find("5 games from 3 shards, 0 failed"), std::string::npos) << mergeLog;
}

TEST_F(SlurmStudyTest, AShardWhoseTaskEndsWithoutItsPartIsNamedByTheMergeWithItsSeeds) {
    // One shard at a time; the first waits until the second is cancelled.
    const std::string hang = tmp.Path("hang");
    fs::create_directories(tmp.Path("pids"));
    std::ofstream(hang) << "";
    const std::string game = WriteFakeGame(tmp.Path("game.sh"), hang, tmp.Path("pids"));
    const fs::path out = tmp.Path("study");
    const Jobs jobs = Submit({"--runs", "6", "--minutes", "1", "--seed", "1", "--game", game,
                              "--shards", "3", "--cpus-per-task", "4", "--out", out.string()});
    ASSERT_FALSE(jobs.merge.empty());
    ASSERT_TRUE(WaitFor(60, [&] { return !Entries(tmp.Path("pids")).empty(); }))
        << cluster.Client("squeue");
    cluster.Client("scancel " + jobs.shards + "_2");
    fs::remove(hang);
    ASSERT_TRUE(Ended(jobs.merge, 120)) << cluster.Client("squeue");

    const std::string mergeLog = ReadWhole((out / "logs/merge.out").string());
    EXPECT_NE(mergeLog.find("shard 2/3 (seeds 3 to 4) is missing"), std::string::npos) << mergeLog;
    EXPECT_NE(mergeLog.find("shard 2/3 wrote no part"), std::string::npos) << mergeLog;
    EXPECT_NE(mergeLog.find("nothing written"), std::string::npos) << mergeLog;
    EXPECT_FALSE(fs::exists(out / "data.json"));
    EXPECT_TRUE(fs::exists(out / "parts/part-3-of-3.json"));
}

}  // namespace
