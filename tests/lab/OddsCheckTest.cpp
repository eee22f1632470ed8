#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "game/rules/OddsTables.h"
#include "lab/OddsCheck.h"
#include "lab/OddsCommand.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

OddsCommand::Options Quick() {
    OddsCommand::Options o;
    o.draws = 200000;
    o.seed = 1;
    return o;
}

}  // namespace

TEST(OddsCheckTest, WilsonIntervalMatchesKnownValues) {
    // Half of 100 gives a centre of 0.5 and a half-width of about 0.0962, hence 0.4038 to 0.5962.
    auto [lo, hi] = OddsCheck::Wilson(50, 100, 1.959964);
    EXPECT_NEAR(lo, 0.4038, 1e-4);
    EXPECT_NEAR(hi, 0.5962, 1e-4);
    // With no hits the lower end is exactly 0, yet the upper end stays above it: 1000 misses don't
    // prove that a share is zero. All hits mirror this at 1.
    std::tie(lo, hi) = OddsCheck::Wilson(0, 1000);
    EXPECT_EQ(lo, 0.0);
    EXPECT_GT(hi, 0.0);
    std::tie(lo, hi) = OddsCheck::Wilson(1000, 1000);
    EXPECT_EQ(hi, 1.0);
    EXPECT_LT(lo, 1.0);
}

TEST(OddsCheckTest, TheGamesOwnTablesPass) {
    const auto report = OddsCommand::Check(OddsTables::All(), Quick());
    for (const auto& t : report.tables) {
        EXPECT_TRUE(t.ok) << t.name;
        // Counts draws that hit no listed outcome, which the shares alone might not reveal.
        EXPECT_EQ(t.unlisted, 0) << t.name;
    }
    EXPECT_TRUE(report.ok());
}

TEST(OddsCheckTest, FindsTheOneShareChangedOnPurpose) {
    // A copy, so the promise changed below affects this test only.
    std::vector<OddsTable> tables = OddsTables::All();
    auto wheel = std::find_if(tables.begin(), tables.end(),
                              [](const OddsTable& t) { return t.name == "spin_wheel_coins"; });
    ASSERT_NE(wheel, tables.end());
    const int big = wheel->Find("250 coins");
    // Find gives a negative number for an unknown label, which must be ruled out before it is used
    // as an index.
    ASSERT_GE(big, 0);
    // Three points more than the wheel gives.
    wheel->outcomes[static_cast<size_t>(big)].promised += 0.03;

    const TempFolder dir;
    OddsCommand::Options options = Quick();
    options.out = dir.Path("odds");
    std::ostringstream out, err;
    EXPECT_EQ(OddsCommand::Run(options, tables, out, err), 1);
    EXPECT_NE(err.str().find("off: spin_wheel_coins"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("250 coins: promised 0.04"), std::string::npos) << err.str();
    // The data is written even though the run ends with 1, so a failed check can still be looked
    // into.
    EXPECT_TRUE(fs::exists(fs::path(dir.Path("odds")) / "data.json"));

    const auto report = OddsCommand::Check(tables, Quick());
    EXPECT_FALSE(report.ok());
    for (const auto& t : report.tables) {
        if (t.name != "spin_wheel_coins") {
            EXPECT_TRUE(t.ok) << t.name;
            continue;
        }
        EXPECT_FALSE(t.ok);
        // Only the altered outcome may fail. Its neighbours keep their promises although the
        // promised shares no longer add up to what they did.
        for (const auto& o : t.outcomes)
            EXPECT_EQ(o.ok, o.label != "250 coins") << o.label;
    }
}

TEST(OddsCheckTest, ADrawOutsideTheTableFailsIt) {
    OddsTable t;
    t.name = "fixture";
    t.Add("a", OddsTable::Key("a"), 1.0);
    // The table has a single outcome, at index 0. When Range gives 0 the draw reports index 7,
    // which isn't in the table.
    t.draw = [](std::vector<int>& hits) { hits.push_back(engine::Random::Range(0, 100) ? 0 : 7); };
    // Run takes no seed, so the generator has to be set here.
    engine::Random::Seed(3);
    const auto r = OddsCheck::Run(t, 10000);
    EXPECT_GT(r.unlisted, 0);
    EXPECT_FALSE(r.ok);
}

TEST(OddsCheckTest, TheSameSeedGivesTheSameCounts) {
    const auto tables = OddsTables::All();
    OddsCommand::Options o = Quick();
    o.draws = 5000;
    const auto a = OddsCommand::Check(tables, o);
    // The first call has already moved the generator on, so equal counts mean that Check seeds it
    // anew from the options.
    const auto b = OddsCommand::Check(tables, o);
    ASSERT_EQ(a.tables.size(), b.tables.size());
    for (size_t i = 0; i < a.tables.size(); ++i)
        for (size_t k = 0; k < a.tables[i].outcomes.size(); ++k)
            EXPECT_EQ(a.tables[i].outcomes[k].count, b.tables[i].outcomes[k].count);
}

TEST(OddsCommandTest, BadFlagsExitWithTwo) {
    const TempFolder dir;
    const std::string out = dir.Path("out");
    // Covers zero, words and negative numbers as values, a missing --out, a flag without its value
    // and an unknown flag.
    const std::vector<std::vector<std::string>> cases = {
        {"--draws", "0", "--out", out},
        {"--draws", "ten", "--out", out},
        {"--draws", "-5", "--out", out},
        {"--seed", "x", "--out", out},
        {"--draws", "10"},
        {"--out"},
        {"--colour", "red", "--out", out},
    };
    for (const auto& args : cases) {
        std::ostringstream o, e;
        EXPECT_EQ(OddsCommand::Main(args, o, e), 2) << args[0] << " " << args[1];
        EXPECT_NE(e.str().find("usage"), std::string::npos);
    }
    // Bad flags must be refused before any output folder is made.
    EXPECT_FALSE(fs::exists(out));
}

TEST(OddsCommandTest, AnOutputFolderThatCannotBeWrittenExitsWithTwo) {
    const TempFolder dir;
    const fs::path file = fs::path(dir.Path("a-file"));
    std::ofstream(file) << "x";
    // Tries the file itself as the output folder, then a folder below it; neither can be created.
    for (const fs::path& out : {file, file / "below"}) {
        std::ostringstream o, e;
        EXPECT_EQ(OddsCommand::Main({"--draws", "10", "--out", out.string()}, o, e), 2);
        EXPECT_NE(e.str().find(file.string()), std::string::npos) << e.str();
    }
}

TEST(OddsCommandTest, WritesDataJsonAndCsvInTheSchema) {
    const TempFolder dir;
    const fs::path out = fs::path(dir.Path("odds"));
    std::ostringstream o, e;
    // Needs 0, so every table must also pass with this seed and only 20000 draws.
    ASSERT_EQ(OddsCommand::Main({"--draws", "20000", "--seed", "4", "--out", out.string()}, o, e),
              0)
        << e.str();
    std::ifstream f(out / "data.json");
    const nlohmann::json j = nlohmann::json::parse(f);
    EXPECT_EQ(j["kind"], "odds");
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["settings"]["draws"], 20000);
    EXPECT_EQ(j["settings"]["seed"], 4);
    EXPECT_TRUE(j["wall_seconds"].is_number());
    ASSERT_EQ(j["tables"].size(), OddsTables::All().size());
    const auto& t = j["tables"][0];
    for (const char* key : {"name", "title", "draws", "ok", "outcomes"})
        EXPECT_TRUE(t.contains(key)) << key;
    for (const char* key : {"label", "promised", "count", "observed", "ci_low", "ci_high", "ok"})
        EXPECT_TRUE(t["outcomes"][0].contains(key)) << key;

    std::ifstream c(out / "odds.csv");
    std::string header, row;
    // Taking the header off first keeps it out of the row count below.
    std::getline(c, header);
    EXPECT_EQ(header, "table,label,promised,count,observed,ci_low,ci_high,ok");
    size_t rows = 0;
    while (std::getline(c, row))
        ++rows;
    // The CSV holds one row per outcome over all tables, so its rows must equal the outcomes in
    // the JSON.
    size_t outcomes = 0;
    for (const auto& table : j["tables"])
        outcomes += table["outcomes"].size();
    EXPECT_EQ(rows, outcomes);
}
