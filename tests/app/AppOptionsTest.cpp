/*
 * Gives AppOptions::Parse argument lists without a program name and checks both sides of its
 * result: the fields of the options on success, and on failure a message that names the offending
 * flag. Most refusals are rows of one table, so a new flag's bad inputs can be added there. The
 * usage test is the one that touches process state, as it changes an environment variable and puts
 * it back.
 */
#include "app/AppOptions.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// The numbers all differ, so a value stored in the wrong field shows up. "--headless" stands
// between flags that take values, which shows that it does not swallow the argument after it.
TEST(AppOptionsTest, ParsesEveryFlag) {
    auto r = AppOptions::Parse({"--data-dir", "/tmp/x", "--settings", "s.json", "--headless",
                                "--seconds", "31", "--frames", "100", "--fixed-dt", "0.0166",
                                "--seed", "42", "--coins", "1000", "--stats", "--verbose"});
    ASSERT_TRUE(r.ok()) << r.error().message;
    const AppOptions& o = r.value();
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(o.seconds, 31.0);
    EXPECT_EQ(o.frames, 100);
    // Compared as floats, because 0.0166 has no exact binary form and the field need not equal the
    // double literal.
    EXPECT_FLOAT_EQ(o.fixedDt, 0.0166f);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.coins, 1000);
    EXPECT_TRUE(o.stats);
    EXPECT_TRUE(o.verbose);
}

TEST(AppOptionsTest, TakesAScriptAndASignedFractionalClockOffset) {
    struct Case {
        const char* offset;
        double hours;
    };
    // "-36.5" begins with a dash like a flag and must still be read as the value; "+24" needs a
    // parser that accepts a leading plus, which std::from_chars does not.
    for (const Case c : {Case{"-36.5", -36.5}, Case{"+24", 24.0}, Case{"0.25", 0.25}}) {
        auto r = AppOptions::Parse({"--script", "steps.txt", "--clock-offset", c.offset});
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(r.value().script, "steps.txt");
        EXPECT_DOUBLE_EQ(r.value().clockOffsetHours, c.hours) << c.offset;
    }
}

TEST(AppOptionsTest, TakesThePlayerAndATimelineButNotThePlayerWithTheAutoplay) {
    auto r = AppOptions::Parse({"--player", "--timeline", "run.jsonl"});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(r.value().player);
    EXPECT_FALSE(r.value().autoplay);
    EXPECT_EQ(r.value().timeline, "run.jsonl");
    // Each flag is valid alone, so only the combination can be at fault. The message names them in
    // a fixed order, although they are given here the other way round.
    auto both = AppOptions::Parse({"--autoplay", "--player"});
    // An ASSERT, because error() is read next and means nothing on a successful result.
    ASSERT_FALSE(both.ok());
    EXPECT_NE(both.error().message.find("--player and --autoplay"), std::string::npos);
}

TEST(AppOptionsTest, TakesALanguageByItsName) {
    auto r = AppOptions::Parse({"--language", "ChineseTraditional"});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r.value().language, "ChineseTraditional");
}

TEST(AppOptionsTest, RejectsBadFlagsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // The rows cover a missing value, text that is no number, numbers out of range and trailing
    // characters ("3h"). "nan" has a row of its own because it fails every ordered comparison, so
    // a test like "x <= 0" would let it pass. "99999999999" does not fit in 32 bits. "german"
    // shows that language names are case-sensitive and that the message repeats what was given.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seconds"}, "--seconds"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--seconds", "-3"}, "--seconds"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--fixed-dt", "nan"}, "--fixed-dt"},
        {{"--seed", "-1"}, "--seed"},
        {{"--coins", "-5"}, "--coins"},
        {{"--coins", "99999999999"}, "--coins"},
        {{"--data-dir"}, "--data-dir"},
        {{"--script"}, "--script"},
        {{"--timeline"}, "--timeline"},
        {{"--timeline", ""}, "--timeline"},
        {{"--clock-offset"}, "--clock-offset"},
        {{"--clock-offset", "tomorrow"}, "--clock-offset"},
        {{"--clock-offset", "nan"}, "--clock-offset"},
        {{"--clock-offset", "inf"}, "--clock-offset"},
        {{"--clock-offset", "1e7"}, "--clock-offset"},
        {{"--clock-offset", "3h"}, "--clock-offset"},
        {{"--language"}, "--language"},
        {{"--language", "Klingon"}, "--language needs one of ChineseSimplified, English"},
        {{"--language", "Key"}, "--language"},
        {{"--language", "german"}, "got 'german'"},
        {{"--trace-hash"}, "--trace-hash"},
        {{"--trace-hash", "0"}, "--trace-hash"},
        {{"--trace-hash", "2.5"}, "--trace-hash"},
    };
    for (const Case& c : cases) {
        auto r = AppOptions::Parse(c.args);
        ASSERT_FALSE(r.ok()) << c.args[0];
        // A longer `mentions` pins more of the wording: the "Klingon" row also fixes how the list
        // of languages begins.
        EXPECT_NE(r.error().message.find(c.mentions), std::string::npos) << r.error().message;
    }
}

// A newcomer learns from --help where the save is and how long a run lasts.
TEST(AppOptionsTest, HelpNamesTheDefaultDataFolderTheClockAndTheKeys) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // setenv may invalidate the pointer from getenv, so the text is copied first. After that `old`
    // serves just to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/srv/player-data", 1);
    const std::string usage = AppOptions::Usage();
    // Restored before the checks, so that later tests see the former environment whatever the
    // outcome here.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // The line break and the indentation are part of the expected text, so re-wrapping the usage
    // text fails this test too.
    EXPECT_NE(usage.find("default\n                     /srv/player-data/coinpusher\n"),
              std::string::npos)
        << usage;
    EXPECT_NE(usage.find("seconds of game time"), std::string::npos);
    EXPECT_NE(usage.find("F11"), std::string::npos);
    EXPECT_NE(usage.find("Escape"), std::string::npos);
}

}  // namespace

namespace {

TEST(AppOptionsFill, TakesACoinCountAndRefusesOthers) {
    auto r = AppOptions::Parse({"--fill", "500"});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r.value().fill, 500);
    EXPECT_EQ(AppOptions::Parse({}).value().fill, 0);
    // With 500 accepted and 5001 refused, the upper limit lies between 500 and 5000; this test
    // does not fix it more closely.
    for (const char* bad : {"-1", "5001", "many", "2.5"}) {
        auto b = AppOptions::Parse({"--fill", bad});
        ASSERT_FALSE(b.ok()) << bad;
        EXPECT_NE(b.error().message.find("--fill"), std::string::npos);
    }
    EXPECT_FALSE(AppOptions::Parse({"--fill"}).ok());
}

TEST(AppOptionsTraceHash, TakesAFrameCountAndIsOffByDefault) {
    auto r = AppOptions::Parse({"--trace-hash", "60"});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r.value().traceHash, 60);
    // 0 means that the flag was not given. The table above has an explicit "--trace-hash 0"
    // refused, so the two cannot be confused.
    EXPECT_EQ(AppOptions::Parse({}).value().traceHash, 0);
}

}  // namespace
