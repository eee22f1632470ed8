#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lab/LabFixtures.h"
#include "lab/LabReport.h"
#include "lab/SweepCommand.h"
#include "support/TempFolder.h"

namespace {

// The first executable of that name on PATH.
std::optional<std::string> FindOnPath(const std::string& name) {
    const char* path = ::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry, as in "a::b", would turn into a path at the root, such as "/node".
        if (dir.empty())
            continue;
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// The browser the test drives: COIN_CHROMIUM when set, else Chromium on PATH.
std::optional<std::string> FindChromium() {
    // An empty value counts as unset. Any other value is taken as it stands, so a wrong path shows
    // up as a failed check and not as a skip.
    if (const char* set = ::getenv("COIN_CHROMIUM"); set && *set)
        return std::string(set);
    for (const char* name : {"chromium", "chromium-browser"})
        if (auto found = FindOnPath(name))
            return found;
    return std::nullopt;
}

// Makes one shell word of any text. A single quote closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'. The expected texts need this, as some hold apostrophes,
// spaces or line breaks.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The code stays -1 when the command could not be started or did not exit normally, so it can't be
// mistaken for success.
struct Outcome {
    int code = -1;
    std::string output;
};

Outcome RunCapture(const std::string& command) {
    Outcome out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    // Reads to the end before pclose, so the command can't block on a full pipe while it is being
    // waited for.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.output.append(buf, n);
    const int status = ::pclose(p);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

class LabReportBrowserTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, which is why Check may use both paths
    // without testing them.
    void SetUp() override {
        node_ = FindOnPath("node");
        chromium_ = FindChromium();
        if (!node_ || !chromium_)
            GTEST_SKIP()
                << "needs node and chromium on PATH (scripts/setup.sh installs both); missing: "
                << (node_ ? "" : "node ") << (chromium_ ? "" : "chromium");
    }

    // Writes the report and opens it in headless Chromium through Playwright;
    // the screenshot stays in the build folder to be looked at.
    void Check(const nlohmann::json& data, int charts, const std::vector<std::string>& texts,
               const std::string& shotName) {
        // Has to outlive the command below, since the browser reads the page from this folder.
        TempFolder tmp;
        ASSERT_TRUE(LabReport::Write(tmp.Path(), data));
        const std::string shot = std::string(COIN_BINARY_DIR) + "/" + shotName + ".png";
        std::string command = Quote(*node_) + " " +
                              Quote(std::string(COIN_SOURCE_DIR) + "/lab/report/check-report.mjs") +
                              " --chromium " + Quote(*chromium_) + " --charts " +
                              std::to_string(charts) + " --screenshot " + Quote(shot);
        for (const auto& t : texts)
            command += " --text " + Quote(t);
        command += " " + Quote(tmp.Path("report.html"));
        const Outcome run = RunCapture(command);
        EXPECT_EQ(run.code, 0) << run.output;
    }

    std::optional<std::string> node_;
    std::optional<std::string> chromium_;
};

}  // namespace

// The play fixture's seven finished runs give every chart data; seed 5 crashed.
// The economy's figures are over those seven: six of the fixture's seven
// run low.
TEST_F(LabReportBrowserTest, PlayReportDrawsEveryChartAndShowsTheFailedRun) {
    Check(LabFixture("play.json"), 8,
          {"Return to player over play time", "How long a new player's 100 coins last",
           "Return by ten-minute span", "Per game, across 7 finished games", "Return, minute 10–12",
           "Ran low (below 20 coins) in the first 30 minutes\t6 / 7", "Failed runs", "crashed",
           "killed by signal 11 (Segmentation fault)",
           "Segmentation fault (signal 11) in PhysicsWorld::Step", "7 / 8"},
          "lab-report-play");
}

// Two values of a sweep over the fixture's games, the second paying less.
TEST_F(LabReportBrowserTest, SweepReportPutsTheValuesSideBySide) {
    const nlohmann::json play = LabFixture("play.json");
    nlohmann::json lean = play;
    for (auto& run : lean["runs"])
        for (auto& sample : run["samples"])
            sample["won"] = sample["won"].get<int>() / 2;
    SweepCommand::Options options;
    options.param = "board_side_rail_front_z";
    options.values = {"-7", "-8.5"};
    options.play.runs = 8;
    options.play.minutes = 12;
    options.play.seed = 1;
    options.play.jobs = 4;
    Check(SweepCommand::Build(options, {play, lean}), 2,
          {"Balance lab: sweep", "Side by side", "Return by ten-minute span, each value",
           "board_side_rail_front_z over 2 values", "Coins over time, each value"},
          "lab-report-sweep");
}

// The fixture's spin wheel was drawn 50/30 while it promises 55/25.
TEST_F(LabReportBrowserTest, OddsReportDrawsEveryTableAndMarksTheOutcomesOff) {
    // Two outcomes are off because the five points one lost went to the other; that spoils one
    // table of four, hence "3 / 4".
    Check(LabFixture("odds.json"), 4,
          {"Slot machine reels", "Spin wheel, coin spin", "Tables as promised\n3 / 4",
           "Outcomes off\n2", "55.00 %", "50.08 %"},
          "lab-report-odds");
}

// What a lab stopped early leaves: no finished run, a run that never started,
// a table with no outcomes. The page says so instead of failing to draw.
TEST_F(LabReportBrowserTest, SparseDataDrawsWithoutErrors) {
    // In the second case neither run finished, giving "0 / 2", but the one that timed out left a
    // single sample, and that is enough for one chart. All cases share one screenshot name, so
    // they write to the same picture.
    const struct {
        const char* json;
        int charts;
        const char* text;
    } cases[] = {
        {R"({"kind":"play","version":1,"runs":[]})", 0, "No data for this chart"},
        {R"({"kind":"play","version":1,"settings":{"minutes":1},"runs":[
            {"seed":7,"status":"failed","exit_code":null,"last_output":"cannot start","samples":[]},
            {"seed":8,"status":"timed_out","exit_code":null,"samples":[{"t":0,"coins":100}],
             "ran_out_at":null,"final":null,"features":null,"bonus_games":null}]})",
         1, "0 / 2"},
        {R"({"kind":"odds","version":1,"tables":[{"name":"empty","outcomes":[]}]})", 0,
         "This table has no outcomes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Check(nlohmann::json::parse(c.json), c.charts, {c.text}, "lab-report-sparse");
    }
}
