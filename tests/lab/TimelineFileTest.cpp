#include "lab/TimelineFile.h"

#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kSample =
    R"("coins":100,"cash":1.5,"level":2,"xp":3,"dropped":4,"won":5,"lost":6,"slot":0,)"
    R"("features":0,"bonus_games":0,"videos":0,"calendar":0,"shop":0,"quests":0,"level_up":0,)"
    R"("offline":0,"regen":0,"gift":0,"low_s":0,"zero_s":0,"longest_zero_s":0,"min_coins":null)";

TEST(TimelineFileTest, KeepsTheSampleFieldsAndTheClosingCounts) {
    const std::string text = "{\"t\":0," + kSample + ",\"extra\":1}\n{\"t\":10," + kSample +
                             ",\"end\":{\"features\":{\"Vo_FeatureWall\":3},\"bonus_games\":{"
                             "\"spin_wheel\":1},\"ran_out_at\":null}}\n";
    auto r = TimelineFile::Parse(text, true);
    ASSERT_TRUE(r.ok()) << r.error().message;
    ASSERT_EQ(r.value().samples.size(), 2u);
    EXPECT_FALSE(r.value().samples[0].contains("extra"));
    EXPECT_FALSE(r.value().samples[1].contains("end"));
    EXPECT_EQ(r.value().samples[1]["t"], 10);
    EXPECT_EQ(r.value().samples[1]["cash"], 1.5);
    // Before the player's first coin there is no lowest balance.
    EXPECT_TRUE(r.value().samples[1]["min_coins"].is_null());
    EXPECT_EQ(r.value().features["Vo_FeatureWall"], 3);
    EXPECT_EQ(r.value().bonusGames["spin_wheel"], 1);
    EXPECT_TRUE(r.value().ranOutAt.is_null());
}

TEST(TimelineFileTest, StrictlyABadOrUnfinishedFileIsRefusedAndLenientlyItsGoodLinesKept) {
    struct Case {
        std::string text;
        const char* error;
        size_t kept;
    };
    const std::string good = "{\"t\":0," + kSample + "}\n";
    const Case cases[] = {
        {good, "no closing line", 1},
        {good + "{\"t\":1,", "line 2: not a JSON object", 1},
        {good + "[1,2]\n", "line 2: not a JSON object", 1},
        {good + "{\"t\":\"late\"," + kSample + "}\n", "line 2: no number 't'", 1},
        {"{\"t\":0}\n" + good, "line 1: no number 'coins'", 1},
        {"{\"t\":0," + kSample.substr(0, kSample.find("\"low_s\"")) + "\"low_s\":null}\n",
         "line 1: no number 'low_s'", 0},
        {"", "no closing line", 0},
    };
    for (const Case& c : cases) {
        auto strict = TimelineFile::Parse(c.text, true);
        ASSERT_FALSE(strict.ok()) << c.text;
        EXPECT_EQ(strict.error().message, c.error);
        auto lenient = TimelineFile::Parse(c.text, false);
        ASSERT_TRUE(lenient.ok());
        EXPECT_EQ(lenient.value().samples.size(), c.kept) << c.text;
    }
}

}  // namespace
