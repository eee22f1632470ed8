#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ads/LevelPlayFixture.h"

namespace {

using adstest::LevelPlayFixture;
using Names = std::vector<std::string>;

// A rule for main_wallEnd that always (99) or never (-1) matches its draw.
std::string Rule(int randMin, int fixNum = 3) {
    // Builds a JSON array with one rule, to be spliced into a larger bean. Rule(99) gives
    // CheckPosition main_wallEnd, RandMin 99 and FixNum 3. FixNum is the count that
    // NormalIntersCount must exceed before a substitution: 4 passes, 3 does not.
    return R"([{"CheckPosition": ["main_wallEnd"], "RandMin": )" + std::to_string(randMin) +
           R"(, "FixNum": )" + std::to_string(fixNum) + "}]";
}

// One request and its expected result. In mix, normal and reject, 0 leaves the rule out of the
// JSON, so a rule that is present but misses its draw is written as -1.
struct InterCase {
    const char* name;
    bool isNew;
    bool always;  // main_wallEnd in the rules' CheckPosition
    int mix;      // RandMin of a substitution rule; 0: no rule
    int normal;   // RandMin of a no-cool-down rule; 0: no rule
    int reject;   // RandMin of a reject rule; 0: no rule
    // Compared with FixNum 3 for substitution, so 3 and 4 are the interesting values.
    int count;    // NormalIntersCount before the request
    bool rewardClockRunning;
    bool interClockRunning;
    bool rewardedReady;
    bool interReady;
    // Expected:
    Names events;
    // How often the close callback runs inside the ShowInters call itself. It is 0 when an ad was
    // put on screen, because the callback then waits for the ad to end.
    int closeCalls;
    bool interShown;
    bool rewardedShown;
    // An ordinary or always attempt adds 1 even if no ad is ready, a substitution resets to 0, and
    // a rejected or cooled-down request leaves the count alone.
    int countAfter;
    // Appended to the logged request text, so the leading spaces are part of the match.
    const char* label;  // debug label of the attempt, null: no attempt line
};

// GoogleTest finds this by argument lookup when it prints a failing parameter. Without it the
// struct would be dumped as raw bytes.
void PrintTo(const InterCase& c, std::ostream* os) {
    *os << c.name;
}

// Rows overlap on purpose to fix the order of the checks. A new player is turned away although the
// always, substitution and no-cool-down rules all match. Reject beats the always position, and the
// always position beats both a substitution rule with count 9 and a running cool-down.
// Substitution also ignores the interstitial clock but needs the reward clock to be over; without
// a video it falls back to an interstitial and the count stays 4. The no-cool-down rule needs the
// reward clock over too, while an ordinary attempt looks at the interstitial clock alone.
const InterCase kCases[] = {
    {"NewPlayer",
     true,
     true,
     99,
     99,
     0,
     5,
     false,
     false,
     true,
     true,
     {"ads_inter_willShow", "ads_inter_remove"},
     1,
     false,
     false,
     5,
     nullptr},
    {"Rejected",
     false,
     false,
     0,
     0,
     99,
     0,
     false,
     false,
     true,
     true,
     {"ads_inter_reject"},
     1,
     false,
     false,
     0,
     nullptr},
    {"RejectBeatsAlwaysAttempt",
     false,
     true,
     0,
     0,
     99,
     0,
     false,
     false,
     true,
     true,
     {"ads_inter_reject"},
     1,
     false,
     false,
     0,
     nullptr},
    {"RejectRuleMissesItsDraw",
     false,
     false,
     0,
     0,
     -1,
     0,
     false,
     false,
     true,
     true,
     {"ads_inter_willShow"},
     0,
     true,
     false,
     1,
     "  AdTimeOut"},
    {"AlwaysAttemptIgnoresCoolDown",
     false,
     true,
     99,
     0,
     0,
     9,
     false,
     true,
     true,
     true,
     {"ads_inter_willShow"},
     0,
     true,
     false,
     10,
     " 100% A"},
    {"AlwaysAttemptWithoutAd",
     false,
     true,
     0,
     0,
     0,
     0,
     false,
     true,
     true,
     false,
     {"ads_inter_willShow", "ads_inter_noAd"},
     1,
     false,
     false,
     1,
     " 100% A"},
    {"Substituted",
     false,
     false,
     99,
     0,
     0,
     4,
     false,
     true,
     true,
     true,
     {"ads_rew_willShow"},
     0,
     false,
     true,
     0,
     nullptr},
    {"NoSubstitutionAtFixNum",
     false,
     false,
     99,
     0,
     0,
     3,
     false,
     false,
     true,
     true,
     {"ads_inter_willShow"},
     0,
     true,
     false,
     4,
     "  AdTimeOut"},
    {"NoSubstitutionWhenDrawMisses",
     false,
     false,
     -1,
     0,
     0,
     9,
     false,
     false,
     true,
     true,
     {"ads_inter_willShow"},
     0,
     true,
     false,
     10,
     "  AdTimeOut"},
    {"NoSubstitutionWhileRewardClockRuns",
     false,
     false,
     99,
     0,
     0,
     9,
     true,
     false,
     true,
     true,
     {"ads_inter_willShow"},
     0,
     true,
     false,
     10,
     "  AdTimeOut"},
    {"SubstitutionWithoutVideoFallsBackUncounted",
     false,
     false,
     99,
     0,
     0,
     4,
     false,
     true,
     false,
     true,
     {"ads_inter_willShow"},
     0,
     true,
     false,
     4,
     nullptr},
    {"SubstitutionWithoutAnyAd",
     false,
     false,
     99,
     0,
     0,
     4,
     false,
     false,
     false,
     false,
     {"ads_inter_willShow", "ads_inter_noAd"},
     1,
     false,
     false,
     4,
     nullptr},
    {"NormalSkipsCoolDown",
     false,
     false,
     0,
     99,
     0,
     0,
     false,
     true,
     true,
     true,
     {"ads_inter_willShow"},
     0,
     true,
     false,
     1,
     "  showNormal"},
    {"NormalWaitsForRewardClock",
     false,
     false,
     0,
     99,
     0,
     0,
     true,
     true,
     true,
     true,
     {"ads_inter_willShow", "ads_inter_cd"},
     1,
     false,
     false,
     0,
     nullptr},
    {"NormalDrawMisses",
     false,
     false,
     0,
     -1,
     0,
     0,
     false,
     true,
     true,
     true,
     {"ads_inter_willShow", "ads_inter_cd"},
     1,
     false,
     false,
     0,
     nullptr},
    {"CoolDown",
     false,
     false,
     0,
     0,
     0,
     2,
     false,
     true,
     true,
     true,
     {"ads_inter_willShow", "ads_inter_cd"},
     1,
     false,
     false,
     2,
     nullptr},
    {"CoolDownOverNoAd",
     false,
     false,
     0,
     0,
     0,
     2,
     false,
     false,
     true,
     false,
     {"ads_inter_willShow", "ads_inter_noAd"},
     1,
     false,
     false,
     3,
     "  AdTimeOut"},
    {"CoolDownOverShown",
     false,
     false,
     0,
     0,
     0,
     2,
     true,
     false,
     false,
     true,
     {"ads_inter_willShow"},
     0,
     true,
     false,
     3,
     "  AdTimeOut"},
};

class InterstitialRulesTest : public LevelPlayFixture,
                              public ::testing::WithParamInterface<InterCase> {};

TEST_P(InterstitialRulesTest, DecidesAsTheTableSays) {
    const InterCase& c = GetParam();
    // The object stays open while rules are appended, each with its own leading comma; UseRules
    // adds the closing brace.
    std::string bean = R"({"IsOk": true, "InterGap": 80, "RewGap": 15)";
    if (c.always)
        bean += R"(, "CheckPosition": ["main_wallEnd"])";
    if (c.mix)
        bean += R"(, "MixPositions": )" + Rule(c.mix);
    if (c.normal)
        bean += R"(, "NormalPositions": )" + Rule(c.normal);
    if (c.reject)
        bean += R"(, "RejectPositions": )" + Rule(c.reject);
    UseRules(bean + "}");
    PlayerManager::Instance().SetIsNew(c.isNew);
    ads->NormalIntersCount = c.count;
    // The first argument is how many seconds ahead the clock is set, the second picks it: 1 for
    // the reward clock, 2 for the interstitial one. A clock that is not set here does not hold the
    // request back.
    if (c.rewardClockRunning)
        ads->SetAdLastTime(10, 1);
    if (c.interClockRunning)
        ads->SetAdLastTime(10, 2);
    sdk->rewarded->ready = c.rewardedReady;
    sdk->interstitial->ready = c.interReady;
    const int rewardedShowsBefore = sdk->rewarded->shows;

    int closed = 0;
    ads->ShowInters("main", "wallEnd", [&] { ++closed; });

    Names events;
    // Loading events come from filling the ad units and say nothing about the decision, so they
    // are dropped before the exact, ordered comparison.
    for (const auto& name : Tracked())
        if (name.find("loading") == std::string::npos)
            events.push_back(name);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(closed, c.closeCalls);
    EXPECT_EQ(sdk->interstitial->shows, c.interShown ? 1 : 0);
    EXPECT_EQ(sdk->rewarded->shows - rewardedShowsBefore, c.rewardedShown ? 1 : 0);
    EXPECT_EQ(ads->NormalIntersCount, c.countAfter);
    // The joined key is stored for every row, including requests that are rejected or made by a
    // new player.
    EXPECT_EQ(ads->INTER_POST, "main_wallEnd");
    // A null label means no check is made; the absence of an attempt line is not asserted.
    if (c.label) {
        EXPECT_TRUE(DebugLogged(std::string("ShowInters:main:wallEnd") + c.label));
    }
    for (const auto& name : c.events) {
        // rfind from position 0 is a prefix test. It skips the ads_rew_ event of a substituted
        // request, leaving the interstitial events, which must carry the two request names
        // separately.
        if (name.rfind("ads_inter_", 0) != 0)
            continue;
        const auto e = Last(name);
        EXPECT_EQ(Text(e, "scenes"), "main");
        EXPECT_EQ(Text(e, "position"), "wallEnd");
    }
}

// Row names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Decisions, InterstitialRulesTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelPlayFixture, SubstitutedVideoClosesTheRequestOnceWhateverItsOutcome) {
    // With FixNum 0 a count of 1 is already enough, so each round is substituted.
    UseRules(R"({"IsOk": true, "MixPositions": )" + Rule(99, 0) + "}");
    for (int outcome = 0; outcome < 3; ++outcome) {
        ads->NormalIntersCount = 1;
        sdk->rewarded->ready = true;
        int closed = 0;
        ads->ShowInters("main", "wallEnd", [&] { ++closed; });
        // The reset to 0 shows that the substitution path was taken; otherwise the outcome checks
        // below would prove nothing.
        ASSERT_EQ(ads->NormalIntersCount, 0);
        if (outcome == 0) {
            sdk->rewarded->Displayed();
            sdk->rewarded->Rewarded();
            sdk->rewarded->Closed();
        } else if (outcome == 1) {
            sdk->rewarded->Closed();
        } else {
            // A failure followed by a close event must still end the request once, not twice.
            sdk->rewarded->DisplayFailed();
            sdk->rewarded->Closed();
        }
        EXPECT_EQ(closed, 1) << "outcome " << outcome;
        // An earned reward pushes the reward clock forward, and a running reward clock blocks
        // substitution, so it is set back before the next round.
        ads->SetAdLastTime(0, 1);
    }
}

// The three draws come from the shared generator in the order a, b, c; the
// substitution and no-cool-down rules hit when the draw is at most RandMin,
// the reject rule when RandMin is at least the draw.
TEST_F(LevelPlayFixture, DrawsAreComparedAtTheirBoundaries) {
    uint64_t seed = 1;
    int a = 0, b = 0, c = 0;
    for (;; ++seed) {
        engine::Random::Seed(seed);
        a = engine::Random::Range(0, 100);
        b = engine::Random::Range(0, 100);
        c = engine::Random::Range(0, 100);
        if (a > 0 && b > 0 && c > 0 && a != b && b != c && a != c)
            break;
    }
    struct Probe {
        int mix, normal, reject;
        bool interClockRunning;
        Names events;
    };
    const Probe probes[] = {
        {a, -1, -1, true, {"ads_rew_willShow"}},  // a <= RandMin
        {a - 1, -1, -1, true, {"ads_inter_willShow", "ads_inter_cd"}},
        {-1, b, -1, true, {"ads_inter_willShow"}},  // b <= RandMin
        {-1, b - 1, -1, true, {"ads_inter_willShow", "ads_inter_cd"}},
        {-1, -1, c, false, {"ads_inter_reject"}},  // RandMin >= c
        {-1, -1, c - 1, false, {"ads_inter_willShow"}},
    };
    for (const auto& p : probes) {
        UseRules(R"({"IsOk": true, "MixPositions": )" + Rule(p.mix, 0) +
                 R"(, "NormalPositions": )" + Rule(p.normal) + R"(, "RejectPositions": )" +
                 Rule(p.reject) + "}");
        engine::Sdks::Reset();
        Analytics::AnalyticsReady = true;
        ads->NormalIntersCount = 1;
        ads->SetAdLastTime(0, 1);
        ads->SetAdLastTime(p.interClockRunning ? 60 : 0, 2);
        sdk->rewarded->ready = true;
        sdk->interstitial->ready = true;
        engine::Random::Seed(seed);
        ads->ShowInters("main", "wallEnd", nullptr);
        EXPECT_EQ(Tracked(), p.events) << p.mix << " " << p.normal << " " << p.reject;
    }
}

TEST_F(LevelPlayFixture, InterstitialClosedCountsAndStartsTheCoolDown) {
    UseRules(R"({"IsOk": true, "InterGap": 80})");
    sdk->interstitial->ready = true;
    int closed = 0;
    ads->ShowInters("ShopPanel", "FreeCoin", [&] { ++closed; });
    // Taken after the show, so the difference below counts just the reload caused by the close.
    const int loadsBefore = sdk->interstitial->loads;
    sdk->interstitial->Displayed();
    sdk->interstitial->Clicked();
    EXPECT_EQ(closed, 0);
    sdk->interstitial->Closed();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(2), 1);
    EXPECT_EQ(PlayerManager::Instance().Bean().InterAdsDay, 1);
    // The test clock stands at 10:00:00, and InterGap 80 moves the end of the cool-down to
    // 10:01:20.
    EXPECT_EQ(ads->GetAdLastTime(), "2026-12-23 10:01:20");
    EXPECT_EQ(sdk->interstitial->loads, loadsBefore + 1);
    const auto close = Last("ads_inter_close");
    EXPECT_EQ(Text(close, "scenes"), "ShopPanel");
    EXPECT_EQ(Text(close, "AdSdkName"), "LevelPlay");
    EXPECT_EQ(Text(close, "AdNetwork"), "FakeNet");
    EXPECT_EQ(Text(close, "InstanceId"), "7");

    // One second later only the cool-down answers.
    wallOffsetSeconds = 1;
    // With an ad ready again, the refusal can't be a missing ad: 1 of the 80 seconds has passed.
    sdk->interstitial->ready = true;
    ads->ShowInters("ShopPanel", "FreeCoin", [&] { ++closed; });
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(Tracked().back(), "ads_inter_cd");

    // A second close event of the same showing calls nothing more.
    sdk->interstitial->Closed();
    EXPECT_EQ(closed, 2);
}

// A failed display releases the waiting caller just as a close does and asks for a new ad, but it
// does not count as an interstitial seen.
TEST_F(LevelPlayFixture, InterstitialDisplayFailureClosesAndReloads) {
    sdk->interstitial->ready = true;
    int closed = 0;
    ads->ShowInters("main", "wallEnd", [&] { ++closed; });
    const int loadsBefore = sdk->interstitial->loads;
    sdk->interstitial->DisplayFailed();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(sdk->interstitial->loads, loadsBefore + 1);
    const auto e = Last("ads_inter_show_error");
    EXPECT_EQ(Text(e, "ErrorCode"), "1023");
    EXPECT_EQ(Text(e, "ErrorMessage"), "broken");
    // Text() gives a string for any value, so the integer type has to be checked on the parameter
    // itself.
    EXPECT_EQ(e.params.Find("ErrorCode")->type(), engine::EventValue::Type::Int);
    EXPECT_EQ(Text(e, "position"), "wallEnd");
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(2), 0);
}

TEST_F(LevelPlayFixture, ShowingEventsGoToProgressionWithThePlacementKey) {
    sdk->interstitial->ready = true;
    ads->ShowInters("main", "wallEnd", nullptr);
    sdk->interstitial->Displayed();
    const auto show = Last("ad:Show", "progression");
    EXPECT_EQ(Text(show, "adPlacement"), "main_wallEnd");
    EXPECT_EQ(Text(show, "adSdkName"), "ironsource");
    std::vector<std::string> requested;
    for (const auto& e : engine::Sdks::EventLog().Events("progression"))
        if (e.name == "ad:Request")
            requested.push_back(Text(e, "adType") + " " + Text(e, "adPlacement"));
    // These requests date from start-up, in the order the units were created, and use the unit id
    // as placement. Showing an ad adds no fourth one.
    EXPECT_EQ(requested, (std::vector<std::string>{"RewardedVideo example-rewarded",
                                                   "Interstitial example-interstitial",
                                                   "Banner example-banner"}));
}

}  // namespace
