#include "lab/SweepCommand.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lab/LabFixtures.h"
#include "lab/PlayFigures.h"
#include "services/core/GameSettings.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

struct LabRun {
    int code = -1;
    std::string out, err;
};

LabRun Lab(const std::string& args, const TempFolder& tmp) {
    const std::string cmd = std::string(COIN_BINARY_DIR) + "/bin/coinpusher-lab " + args + " >" +
                            tmp.Path("lab.out") + " 2>" + tmp.Path("lab.err");
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(tmp.Path("lab.out")),
            ReadWhole(tmp.Path("lab.err"))};
}

json ReadJson(const fs::path& path) {
    return json::parse(ReadWhole(path.string()), nullptr, false);
}

}  // namespace

TEST(SweepCommandTest, BadFlagsAndValuesTheSettingCannotTakeAreRefused) {
    const std::string play = " --runs 2 --minutes 1 --out /tmp/unused";
    const struct {
        std::string args;
        const char* why;
    } cases[] = {
        {"--values -7,-8" + play, "--param is needed"},
        {"--param board_side_rail_front_z" + play, "--values is needed"},
        {"--param board_tilt --values 1,2" + play, "'board_tilt' is not a game setting"},
        {"--param board_side_rail_front_z --values -7,high" + play, "needs a value like"},
        {"--param board_side_rail_front_z --values -7,,-8" + play, "an empty value"},
        {"--param board_side_rail_front_z --values -7,-7.0,-8" + play, "gives -7.0 twice"},
        {"--param board_side_rail_front_z --values -7 --set board_side_rail_front_z=-9" + play,
         "would hide the values swept"},
        {"--param board_side_rail_front_z --values -7 --set nonsense" + play,
         "--set needs KEY=VALUE"},
        {"--param board_side_rail_front_z --values -7 --minutes 1 --out x", "--runs is needed"},
        {"--param --values -7" + play, "--param needs a game setting's key"},
        {"--param board_side_rail_front_z --values -7 --shard 1/2" + play,
         "--shard is not for sweep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto parsed = SweepCommand::Parse(Words(c.args));
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().message.find(c.why), std::string::npos) << parsed.error().message;
    }
    // A text setting takes a bare word; numbers keep their JSON form.
    auto ok = SweepCommand::Parse(Words("--param board_physics --values classic,per_piece" + play));
    ASSERT_TRUE(ok) << ok.error().message;
    EXPECT_EQ(ok.value().values, (std::vector<std::string>{"\"classic\"", "\"per_piece\""}));
    EXPECT_EQ(SweepCommand::FolderOf("board_physics", "\"classic\""), "board_physics=_classic_");
    EXPECT_EQ(SweepCommand::FolderOf("board_side_rail_front_z", "-8.5"),
              "board_side_rail_front_z=-8.5");
}

// Each value plays the same seeds with its setting on top of the lab's own,
// and the sweep puts every value's figures side by side.
TEST(SweepCommandTest, EveryValuePlaysTheSameSeedsWithItsSettingAndIsReportedSideBySide) {
    TempFolder tmp("coin-sweep");
    const std::string game = tmp.Path("fake-game.sh");
    // Records the settings each seed was given; pays more the further back
    // the rails end, so the values' figures differ.
    std::ofstream(game) << R"sh(#!/bin/sh
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=$2; shift ;;
    --timeline) timeline=$2; shift ;;
    --settings) settings=$2; shift ;;
  esac
  shift
done
{ echo "seed $seed"; cat "$settings"; echo; } >> )sh"
                        << tmp.Path("given.log") << R"sh(
if grep -q -- '-9' "$settings"; then won=30; else won=12; fi
s='"cash":0,"level":1,"xp":0,"lost":2,"slot":0,"features":0,"bonus_games":0,"videos":0,"calendar":0,"shop":0,"quests":0,"level_up":0,"offline":0,"regen":0,"gift":0,"low_s":0,"zero_s":0,"longest_zero_s":0,"min_coins":90'
echo "{\"t\":0,\"coins\":100,\"dropped\":0,\"won\":0,$s}" > "$timeline"
echo "{\"t\":60,\"coins\":90,\"dropped\":20,\"won\":$won,$s,\"end\":{\"features\":{},\"bonus_games\":{},\"ran_out_at\":null}}" >> "$timeline"
)sh";
    ::chmod(game.c_str(), 0755);
    const fs::path out = tmp.Path("out");
    const LabRun run =
        Lab("sweep --param board_side_rail_front_z --values -7,-9 --runs 2 "
            "--minutes 1 --seed 40 --jobs 2 --set board_side_rail_top_y=0.4 --game " +
                game + " --out " + out.string(),
            tmp);
    ASSERT_EQ(run.code, 0) << run.err;

    const std::string given = ReadWhole(tmp.Path("given.log"));
    for (const char* want : {"seed 40", "seed 41", "\"board_side_rail_top_y\":0.4",
                             "\"config_base_url\":\"http://127.0.0.1:9/\""})
        EXPECT_NE(given.find(want), std::string::npos) << want << " in " << given;
    auto times = [&](const std::string& what) {
        const std::string log = ReadWhole(tmp.Path("given.log"));
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(times("\"board_side_rail_front_z\":-7"), 2u);
    EXPECT_EQ(times("\"board_side_rail_front_z\":-9"), 2u);

    for (const char* folder : {"board_side_rail_front_z=-7", "board_side_rail_front_z=-9"}) {
        const json study = ReadJson(out / folder / "data.json");
        EXPECT_EQ(study["kind"], "play") << folder;
        EXPECT_EQ(study["runs"].size(), 2u);
        EXPECT_EQ(study["runs"][1]["seed"], 41);
        EXPECT_EQ(study["settings"]["game_settings"]["board_side_rail_top_y"], 0.4);
        const json figures = ReportFigures((out / folder / "report.html").string());
        EXPECT_EQ(figures, PlayFigures::Of(study)) << folder;
        EXPECT_EQ(figures["games"], 2) << folder;
    }
    const json sweep = ReadJson(out / "data.json");
    EXPECT_EQ(sweep["kind"], "sweep");
    EXPECT_EQ(sweep["settings"]["param"], "board_side_rail_front_z");
    EXPECT_EQ(sweep["settings"]["values"], json({-7, -9}));
    EXPECT_EQ(sweep["settings"]["game_settings"], json({{"board_side_rail_top_y", 0.4}}));
    ASSERT_EQ(sweep["values"].size(), 2u);
    EXPECT_EQ(sweep["values"][1]["folder"], "board_side_rail_front_z=-9");
    EXPECT_NEAR(sweep["values"][0]["figures"]["spans"][0]["return"]["median"].get<double>(), 0.6,
                1e-9);
    EXPECT_NEAR(sweep["values"][1]["figures"]["spans"][0]["return"]["median"].get<double>(), 1.5,
                1e-9);
    EXPECT_EQ(sweep["values"][0]["coins_by_minute"][1]["median"], 90.0);
    EXPECT_TRUE(fs::exists(out / "report.html"));
    const std::string csv = ReadWhole((out / "sweep.csv").string());
    EXPECT_EQ(csv, run.out) << "the table is also printed";
    EXPECT_EQ(csv.rfind("board_side_rail_front_z,games,failed,return_0_1,", 0), 0u) << csv;
    EXPECT_NE(csv.find("\n-7,2,0,0.6,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n-9,2,0,1.5,"), std::string::npos) << csv;

    // Widened by a value, a sweep told to reuse plays only the new one; told
    // to play other games, it plays every value again.
    const std::string again =
        "sweep --param board_side_rail_front_z --seed 40 --jobs 2 --set "
        "board_side_rail_top_y=0.4 --reuse --minutes 1 --game " +
        game + " --out " + out.string();
    ASSERT_EQ(Lab(again + " --runs 2 --values -7,-9,-10", tmp).code, 0);
    EXPECT_EQ(times("seed 40"), 3u);
    EXPECT_EQ(ReadJson(out / "data.json")["values"].size(), 3u);
    EXPECT_NE(ReadWhole((out / "sweep.csv").string()).find("\n-9,2,0,1.5,"), std::string::npos);
    ASSERT_EQ(Lab(again + " --runs 3 --values -7,-9,-10", tmp).code, 0);
    EXPECT_EQ(times("seed 40"), 6u);
}

// The real game: the shipped value plays exactly the games a plain play
// does, and rails that end at the scraper let the sides take more.
TEST(SweepCommandTest, TheShippedValuePlaysAsPlayDoesAndAnotherBoardPlaysOtherwise) {
    TempFolder tmp("coin-sweep");
    const fs::path out = tmp.Path("sweep"), plain = tmp.Path("plain");
    const std::string shippedValue =
        nlohmann::json(GameSettings::Defaults().Number("board_side_rail_front_z")).dump();
    LabRun run = Lab("sweep --param board_side_rail_front_z --values " + shippedValue +
                         ",-12.5 --runs 1 --minutes 1 --seed 7 --jobs 2 --out " + out.string(),
                     tmp);
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(Lab("play --runs 1 --minutes 1 --seed 7 --out " + plain.string(), tmp).code, 0);
    const json shipped = ReadJson(out / ("board_side_rail_front_z=" + shippedValue) / "data.json");
    const json open = ReadJson(out / "board_side_rail_front_z=-12.5" / "data.json");
    const json alone = ReadJson(plain / "data.json");
    EXPECT_EQ(shipped["runs"][0]["samples"], alone["runs"][0]["samples"]);
    const int lostShipped = shipped["runs"][0]["final"]["lost"].get<int>();
    const int lostOpen = open["runs"][0]["final"]["lost"].get<int>();
    EXPECT_NE(open["runs"][0]["samples"], shipped["runs"][0]["samples"]);
    EXPECT_GT(lostOpen, lostShipped) << lostShipped << " against " << lostOpen;
}
