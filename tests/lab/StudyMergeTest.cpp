#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LabFixtures.h"
#include "LabProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& path) {
    return nlohmann::json::parse(ReadWhole(path.string()), nullptr, false);
}

// A run as the game played it: without the wall time it took.
nlohmann::json Played(nlohmann::json run) {
    run.erase("wall_seconds");
    return run;
}

// Two studies' data hold the same games, game for game.
void ExpectSameGames(const nlohmann::json& merged, const nlohmann::json& single) {
    ASSERT_TRUE(merged.is_object());
    ASSERT_TRUE(single.is_object());
    EXPECT_EQ(merged["kind"], "play");
    EXPECT_EQ(merged["version"], single["version"]);
    for (const char* k : {"runs", "minutes", "seed", "time_limit"})
        EXPECT_EQ(merged["settings"][k], single["settings"][k]) << k;
    ASSERT_EQ(merged["runs"].size(), single["runs"].size());
    for (size_t i = 0; i < single["runs"].size(); ++i)
        EXPECT_EQ(Played(merged["runs"][i]), Played(single["runs"][i])) << "game " << i;
}

class StudyMergeTest : public ::testing::Test {
protected:
    LabResult Lab(const std::vector<std::string>& args) {
        return RunLab(args, tmp.Path("lab.log"));
    }
    TempFolder tmp{"coin-lab"};
};

// Shards played apart, on other numbers of cores, with the study's settings
// given in any order and merged in any order, make the study a single run
// makes, with the same figures in its report.
TEST_F(StudyMergeTest, TheMergedShardsOfRealGamesAreTheSingleRunGameForGame) {
    const std::vector<std::string> study = {"--runs", "4", "--minutes", "0.2", "--seed", "11"};
    const std::vector<std::string> sets = {"--set", "board_side_rail_front_z=-8.5", "--set",
                                           "board_side_rail_top_y=0.4"};
    const std::vector<std::string> setsReversed = {"--set", "board_side_rail_top_y=0.4", "--set",
                                                   "board_side_rail_front_z=-8.5"};
    auto with = [&](std::vector<std::string> more, const std::vector<std::string>& settings) {
        std::vector<std::string> args = {"play"};
        args.insert(args.end(), study.begin(), study.end());
        args.insert(args.end(), settings.begin(), settings.end());
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const fs::path single = tmp.Path("single"), parts = tmp.Path("parts"),
                   merged = tmp.Path("merged");
    ASSERT_EQ(Lab(with({"--jobs", "2", "--out", single.string()}, sets)).code, 0);
    const char* jobs[] = {"1", "2", "1"};
    for (int k = 1; k <= 3; ++k) {
        const LabResult r = Lab(with(
            {"--jobs", jobs[k - 1], "--shard", std::to_string(k) + "/3", "--out", parts.string()},
            k == 2 ? setsReversed : sets));
        ASSERT_EQ(r.code, 0) << r.log;
    }
    EXPECT_EQ(Entries(parts), (std::vector<std::string>{"part-1-of-3.json", "part-2-of-3.json",
                                                        "part-3-of-3.json"}));
    // Shards of 1, 1 and 2 games: the seeds the whole study gives them.
    const nlohmann::json third = ReadJson(parts / "part-3-of-3.json");
    EXPECT_EQ(third["shard"]["first_seed"], 13);
    EXPECT_EQ(third["shard"]["last_seed"], 14);
    EXPECT_EQ(third["runs"].size(), 2u);

    const LabResult r =
        Lab({"merge", merged.string(), (parts / "part-3-of-3.json").string(),
             (parts / "part-1-of-3.json").string(), (parts / "part-2-of-3.json").string()});
    ASSERT_EQ(r.code, 0) << r.log;
    const nlohmann::json m = ReadJson(merged / "data.json");
    ExpectSameGames(m, ReadJson(single / "data.json"));
    EXPECT_EQ(m["settings"]["jobs"], 4);
    ASSERT_EQ(m["shards"].size(), 3u);
    EXPECT_EQ(m["shards"][1]["jobs"], 2);
    EXPECT_EQ(ReadWhole((merged / "samples.csv").string()),
              ReadWhole((single / "samples.csv").string()));
    EXPECT_TRUE(fs::exists(merged / "runs.csv"));

    // The settings are the study's, and its figures reach the merged report
    // as they reach a single run's.
    const nlohmann::json given = {{"board_side_rail_front_z", -8.5},
                                  {"board_side_rail_top_y", 0.4}};
    EXPECT_EQ(m["settings"]["game_settings"], given);
    EXPECT_EQ(ReadJson(single / "data.json")["settings"]["game_settings"], given);
    const nlohmann::json figures = ReportFigures((merged / "report.html").string());
    ASSERT_TRUE(figures.is_object()) << figures.dump();
    EXPECT_EQ(figures["games"], 4);
    EXPECT_EQ(figures["spans"].size(), 1u);
    EXPECT_EQ(figures, ReportFigures((single / "report.html").string()));
}

TEST_F(StudyMergeTest, PartsOfAnotherStudyDamagedMissingOrTwiceAreNamedAndNothingIsWritten) {
    // Seeds 1 to 6 in three shards of two; seed 4 fails.
    const std::string game = WriteFakeGame(tmp.Path("game.sh"), "", "", "4");
    const fs::path parts = tmp.Path("parts"), other = tmp.Path("other");
    for (int k = 1; k <= 3; ++k) {
        const LabResult r = Lab({"play", "--runs", "6", "--minutes", "1", "--game", game, "--shard",
                                 std::to_string(k) + "/3", "--out", parts.string()});
        ASSERT_EQ(r.code, k == 2 ? 1 : 0) << r.log;
    }
    ASSERT_EQ(Lab({"play", "--runs", "6", "--minutes", "2", "--game", game, "--shard", "2/3",
                   "--out", other.string()})
                  .code,
              1);
    // Shards played with other game settings: a study of another board.
    const fs::path set = tmp.Path("set");
    for (const char* shard : {"1/3", "2/3"})
        ASSERT_EQ(
            Lab({"play", "--runs", "6", "--minutes", "1", "--game", game, "--shard", shard, "--set",
                 std::string("board_side_rail_front_z=") + (shard[0] == '1' ? "-8" : "-8.5"),
                 "--out", set.string()})
                .code,
            shard[0] == '2' ? 1 : 0);
    const std::string set1 = (set / "part-1-of-3.json").string();
    const std::string set2 = (set / "part-2-of-3.json").string();
    const std::string p1 = (parts / "part-1-of-3.json").string();
    const std::string p2 = (parts / "part-2-of-3.json").string();
    const std::string p3 = (parts / "part-3-of-3.json").string();
    const std::string damaged = tmp.Path("part-2-of-3.json");
    const std::string text = ReadWhole(p2);
    std::ofstream(damaged) << text.substr(0, text.size() / 2);
    const std::string notPart = tmp.Path("notes.json");
    std::ofstream(notPart) << R"({"kind": "play", "runs": []})";
    const std::string rebuilt = tmp.Path("rebuilt.json");
    {
        nlohmann::json d = ReadJson(p3);
        d["game_build"] = "1-0000000000000000";
        std::ofstream(rebuilt) << d.dump();
    }
    const std::string oddSettings = tmp.Path("odd/part-2-of-3.json");
    {
        nlohmann::json d = ReadJson(p2);
        d["settings"]["game_settings"] = 3;
        fs::create_directories(tmp.Path("odd"));
        std::ofstream(oddSettings) << d.dump();
    }
    const std::string missing = tmp.Path("gone/part-2-of-3.json");

    struct Case {
        std::vector<std::string> parts;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {{p1, p3}, {"shard 2/3 (seeds 3 to 4) is missing: no part of it given"}},
        {{p1, missing, p3},
         {"shard 2/3 (seeds 3 to 4) is missing: " + missing + " cannot be read: No such file"}},
        {{p1, damaged, p3},
         {"shard 2/3 (seeds 3 to 4) is missing: " + damaged + " is damaged: it is not JSON"}},
        {{p1, p2, p3, notPart}, {notPart + " is damaged: it is not a part of a play study"}},
        {{p1, (other / "part-2-of-3.json").string(), p3},
         {"part-2-of-3.json is of another study than " + p1 + ": minutes 2.0 vs 1.0",
          "shard 2/3 (seeds 3 to 4) is missing"}},
        {{p1, p2, rebuilt}, {rebuilt + " is of another study than " + p1 + ": game build"}},
        {{p1, oddSettings, p3},
         {"shard 2/3 (seeds 3 to 4) is missing: " + oddSettings +
          " is damaged: its game settings are not an object"}},
        {{p1, set2, p3},
         {set2 + " is of another study than " + p1 +
          ": game setting board_side_rail_front_z -8.5 vs unset"}},
        {{set1, set2, p3},
         {set2 + " is of another study than " + set1 +
              ": game setting board_side_rail_front_z -8.5 vs -8",
          p3 + " is of another study than " + set1 +
              ": game setting board_side_rail_front_z unset vs -8"}},
        {{p1, p2, p3, p2}, {"shard 2/3 (seeds 3 to 4) is given twice: " + p2 + " and " + p2}},
        {{missing}, {missing + " cannot be read"}},
    };
    const fs::path out = tmp.Path("out");
    for (const Case& c : cases) {
        std::vector<std::string> args = {"merge", out.string()};
        args.insert(args.end(), c.parts.begin(), c.parts.end());
        const LabResult r = Lab(args);
        SCOPED_TRACE(r.log);
        EXPECT_EQ(r.code, 2);
        for (const std::string& m : c.mentions)
            EXPECT_NE(r.log.find(m), std::string::npos) << m;
        EXPECT_NE(r.log.find("nothing written"), std::string::npos);
        EXPECT_FALSE(fs::exists(out / "data.json"));
    }

    // The whole study: its failed game is named as play names it.
    const LabResult whole = Lab({"merge", out.string(), p1, p2, p3});
    EXPECT_EQ(whole.code, 1) << whole.log;
    EXPECT_NE(whole.log.find("seed 4 crashed: exit code 3"), std::string::npos) << whole.log;
    EXPECT_EQ(ReadJson(out / "data.json")["runs"].size(), 6u);
}

TEST_F(StudyMergeTest, BadShardsMergeAndSlurmArgumentsExitWithTwoNamingThem) {
    const std::string game = WriteFakeGame(tmp.Path("game.sh"));
    const std::string out = tmp.Path("out");
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const std::vector<std::string> play = {"play",   "--runs", "3",     "--minutes", "1",
                                           "--game", game,     "--out", out};
    auto shard = [&](const std::string& s) {
        std::vector<std::string> a = play;
        a.insert(a.end(), {"--shard", s});
        return a;
    };
    const Case cases[] = {
        {shard("0/3"), "--shard K/N needs 1 <= K <= N"},
        {shard("4/3"), "--shard K/N needs 1 <= K <= N"},
        {shard("2"), "--shard needs K/N"},
        {shard("a/b"), "--shard needs K/N"},
        {shard("1/4"), "--shard 1/4: more shards than the 3 games"},
        {{"merge"}, "needs the output folder and the parts"},
        {{"merge", out}, "needs the output folder and the parts"},
        {{"slurm", "--runs", "3", "--minutes", "1", "--out", out}, "--shards is needed"},
        {{"slurm", "--runs", "3", "--minutes", "1", "--shards", "4", "--out", out},
         "--shards 4 is more than the 3 games"},
        {{"slurm", "--runs", "3", "--minutes", "1", "--shards", "2", "--jobs", "2", "--out", out},
         "--jobs is not for slurm"},
        {{"slurm", "--runs", "3", "--minutes", "1", "--shards", "2", "--cpus-per-task", "0",
          "--out", out},
         "--cpus-per-task needs"},
        {{"slurm", "--runs", "3", "--minutes", "1", "--shards", "2", "--partition", "a b", "--out",
          out},
         "--partition needs a value without spaces"},
        {{"slurm", "--runs", "3", "--minutes", "1", "--shards", "2", "--game", game, "--out",
          out + " x"},
         "choose a folder without spaces"},
        {{"slurm", "--shards", "2", "--minutes", "1", "--out", out}, "--runs is needed"},
    };
    for (const Case& c : cases) {
        const LabResult r = Lab(c.args);
        EXPECT_EQ(r.code, 2) << r.log;
        EXPECT_NE(r.log.find(c.mentions), std::string::npos) << r.log;
    }
    EXPECT_FALSE(fs::exists(out));
}

// Without --submit the scripts are written for a person to look at and submit.
TEST_F(StudyMergeTest, SlurmWritesAJobArrayOfShardsAndAMergeThatWaitsForThemAll) {
    const std::string game = WriteFakeGame(tmp.Path("game.sh"));
    const fs::path out = tmp.Path("study");
    std::vector<std::string> args = {"slurm",  "--runs", "7",         "--minutes", "0.3",
                                     "--seed", "9",      "--shards",  "3",         "--game",
                                     game,     "--out",  out.string()};
    args.insert(args.end(), {"--cpus-per-task", "2", "--partition", "short", "--time", "00:30:00"});
    // Every shard plays with the study's settings, a number's and a text's.
    args.insert(args.end(),
                {"--set", "board_side_rail_front_z=-8.5", "--set", "board_physics=classic"});
    const LabResult r = Lab(args);
    ASSERT_EQ(r.code, 0) << r.log;
    const std::string play = ReadWhole((out / "slurm/play.sbatch").string());
    for (const std::string& line :
         {std::string("#SBATCH --array=1-3\n"), std::string("#SBATCH --cpus-per-task=2\n"),
          std::string("#SBATCH --partition=short\n"), std::string("#SBATCH --time=00:30:00\n"),
          "#SBATCH --output=" + (out / "logs/shard-%a.out").string() + "\n",
          std::string("--runs 7 --minutes 0.3 --seed 9 --time-limit 78 --game '") + game + "'",
          std::string("--set 'board_side_rail_front_z=-8.5' --set 'board_physics=\"classic\"'"),
          std::string("--jobs \"${SLURM_CPUS_PER_TASK:-1}\" --shard \"${SLURM_ARRAY_TASK_ID}/3\""),
          "--out '" + (out / "parts").string() + "'"})
        EXPECT_NE(play.find(line), std::string::npos) << line << " not in\n" << play;
    const std::string merge = ReadWhole((out / "slurm/merge.sbatch").string());
    EXPECT_NE(merge.find(" merge '" + out.string() + "' \"${parts[@]}\""), std::string::npos)
        << merge;
    const std::string submit = ReadWhole((out / "slurm/submit.sh").string());
    EXPECT_NE(submit.find("--dependency=afterany:"), std::string::npos) << submit;
    for (const char* script : {"slurm/play.sbatch", "slurm/merge.sbatch", "slurm/submit.sh"})
        EXPECT_EQ(std::system(("bash -n '" + (out / script).string() + "'").c_str()), 0) << script;

    // A folder with an earlier study's parts is not written over.
    std::ofstream(out / "parts/part-1-of-3.json") << "{}";
    const LabResult again = Lab({"slurm", "--runs", "7", "--minutes", "0.3", "--shards", "3",
                                 "--game", game, "--out", out.string()});
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.log.find("holds parts of an earlier study"), std::string::npos) << again.log;
}

}  // namespace
