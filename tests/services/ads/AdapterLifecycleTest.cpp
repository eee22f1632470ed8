/*
 * Plays the ad SDK's side against the mediation adapter and checks its start-up, retries, banner
 * handling, revenue reports and behaviour after destruction. A test fires callbacks through `sdk`,
 * lets time pass with Seconds where a retry is due, then reads the fake's counters or the event
 * log. The fixture hands over an adapter that is already initialised, with its three units created
 * and each asked to load once, so later counts start from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ads/LevelPlayFixture.h"

namespace {

using adstest::FakeAdSdk;
using adstest::LevelPlayFixture;

TEST_F(LevelPlayFixture, InitPassesKeyAndUserAndCreatesTheUnitsOnce) {
    EXPECT_EQ(sdk->initCalls, 1);
    EXPECT_EQ(sdk->lastAppKey, "example-mediation-key");
    EXPECT_EQ(sdk->lastUserId, PlayerManager::Instance().GetUUID());
    EXPECT_EQ(quality->key, "example-mediation-key");
    EXPECT_TRUE(ads->SdkReady());
    EXPECT_EQ(sdk->created, 3);
    EXPECT_EQ(sdk->rewarded->unitId, "example-rewarded");
    EXPECT_EQ(sdk->interstitial->unitId, "example-interstitial");
    EXPECT_EQ(sdk->banner->unitId, "example-banner");
    EXPECT_EQ(sdk->rewarded->loads, 1);
    EXPECT_EQ(sdk->interstitial->loads, 1);
    EXPECT_EQ(sdk->banner->loads, 1);
    EXPECT_EQ(Tracked(), (std::vector<std::string>{"ads_rew_loading", "ads_inter_loading",
                                                   "ads_banner_loading"}));
    EXPECT_TRUE(Last("ads_rew_loading").params.empty());
    // The mediation key must not appear in any debug line.
    for (const auto& line : DebugLines())
        EXPECT_EQ(line.find("example-mediation-key"), std::string::npos) << line;

    // Neither a second Init nor a repeated success callback may create units or register handlers
    // again. New units would replace the ones in use, and a doubled handler would run twice for
    // each callback.
    ads->Init();
    sdk->SucceedInit();
    EXPECT_EQ(sdk->created, 3);
    EXPECT_EQ(sdk->initSucceeded.size(), 1u);
}

TEST_F(LevelPlayFixture, InitFailuresRetryWithCappedBackOff) {
    // The fixture's adapter has already succeeded, so a second adapter with its own fake is needed
    // to see failures from the first attempt on.
    auto failing = std::make_shared<FakeAdSdk>();
    VLevelPlayAds adapter(failing, quality);
    adapter.Init();
    // The wait is 2 to the power of the attempt, capped at 64 seconds: the sixth failure waits 64,
    // and the seventh would wait 128 without the cap.
    for (float wait : {2.f, 4.f, 8.f, 16.f, 32.f, 64.f, 64.f}) {
        const int calls = failing->initCalls;
        failing->FailInit();
        // Stops a quarter of a second before the retry is due, then steps to a quarter past it, so
        // both an early and a late retry fail the test.
        Seconds(wait - 0.25);
        EXPECT_EQ(failing->initCalls, calls) << wait;
        Seconds(0.5);
        EXPECT_EQ(failing->initCalls, calls + 1) << wait;
    }
    // The cap applies to the wait and not to the counter, which goes on to 7.
    EXPECT_EQ(adapter.InitRetryAttempt(), 7);
    // Retries call the SDK's Init again but reuse the handlers registered the first time.
    EXPECT_EQ(failing->initSucceeded.size(), 1u);
    EXPECT_EQ(failing->initFailed.size(), 1u);
    EXPECT_EQ(failing->created, 0);
    failing->SucceedInit();
    EXPECT_EQ(adapter.InitRetryAttempt(), 0);
    EXPECT_EQ(failing->created, 3);
}

struct BackOffCase {
    const char* name;
    int format;  // 0 rewarded, 1 interstitial, 2 banner
};

// Runs the same back-off checks for the three formats. The helpers switch on the format because
// the fake's banner is a different type from its full-screen units.
class LoadBackOffTest : public LevelPlayFixture, public ::testing::WithParamInterface<BackOffCase> {
protected:
    int Loads() const {
        switch (GetParam().format) {
            case 0:
                return sdk->rewarded->loads;
            case 1:
                return sdk->interstitial->loads;
            default:
                return sdk->banner->loads;
        }
    }
    void Fail() {
        switch (GetParam().format) {
            case 0:
                return sdk->rewarded->LoadFailed();
            case 1:
                return sdk->interstitial->LoadFailed();
            default:
                return sdk->banner->LoadFailed();
        }
    }
    void Load() {
        switch (GetParam().format) {
            case 0:
                return sdk->rewarded->Loaded();
            case 1:
                return sdk->interstitial->Loaded();
            default:
                return sdk->banner->Loaded();
        }
    }
    // Fails one load and checks that the next one starts about `wait` seconds later. It ends just
    // after the retry has begun, so calls can be chained: each Fail answers the load the previous
    // call waited for.
    void CheckWait(float wait) {
        const int before = Loads();
        Fail();
        Seconds(wait - 0.25);
        EXPECT_EQ(Loads(), before) << GetParam().name << " " << wait;
        Seconds(0.5);
        EXPECT_EQ(Loads(), before + 1) << GetParam().name << " " << wait;
    }
};

TEST_P(LoadBackOffTest, DoublesUpToSixtyFourAndResetsOnLoad) {
    for (float wait : {2.f, 4.f, 8.f, 16.f, 32.f, 64.f, 64.f})
        CheckWait(wait);
    Load();
    // A successful load clears the counter, so the wait drops from 64 back to 2; the 4 after it
    // shows that doubling starts over.
    CheckWait(2.f);
    CheckWait(4.f);
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadBackOffTest,
                         ::testing::Values(BackOffCase{"rewarded", 0}, BackOffCase{"inter", 1},
                                           BackOffCase{"banner", 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelPlayFixture, EachFormatKeepsItsOwnRetryCounter) {
    sdk->rewarded->LoadFailed();
    sdk->rewarded->LoadFailed();
    sdk->interstitial->LoadFailed();
    EXPECT_EQ(ads->rewardedAdsRetryAttempt, 2);
    EXPECT_EQ(ads->interstitialRetryAttempt, 1);
    EXPECT_EQ(ads->bannerRetryAttempt, 0);
    const auto e = Last("ads_rew_load_error");
    EXPECT_EQ(Text(e, "AdSdkName"), "LevelPlay");
    EXPECT_EQ(Text(e, "AdUnitId"), "example-rewarded");
    EXPECT_EQ(Text(e, "ErrorCode"), "509");
    EXPECT_EQ(Text(e, "ErrorMessage"), "No fill");
    EXPECT_EQ(e.params.size(), 5u);
}

TEST_F(LevelPlayFixture, LoadedEventsCarryAdInfoAndReachProgression) {
    sdk->rewarded->Loaded();
    const auto e = Last("ads_rew_load_success");
    EXPECT_EQ(e.params.size(), 9u);
    EXPECT_EQ(Text(e, "AdSdkName"), "LevelPlay");
    EXPECT_EQ(Text(e, "AdFormat"), "rewarded");
    EXPECT_EQ(Text(e, "InstanceName"), "fake-instance");
    EXPECT_FALSE(e.params.Contains("scenes"));
    // The placement sent to progression is the ad unit id, not the "DefaultPlacement" that the
    // fake puts in its ad info.
    EXPECT_EQ(Text(Last("ad:Loaded", "progression"), "adPlacement"), "example-rewarded");
    EXPECT_TRUE(ads->RewardAdsIsReady());
}

TEST_F(LevelPlayFixture, LoadedBannerIsOfferedUnderDefaultLabels) {
    sdk->banner->Loaded();
    // ShowBanner has not been called: the load alone puts the banner on screen.
    EXPECT_TRUE(ads->BannerShowing());
    EXPECT_EQ(Text(Last("ads_banner_willShow"), "scenes"), "default");
    ads->HideBanner("", "");
    EXPECT_FALSE(ads->BannerShowing());
    ads->ShowBanner("", "");
    EXPECT_TRUE(ads->BannerShowing());
    EXPECT_EQ(Text(Last("ads_banner_willShow"), "position"), "");
}

TEST_F(LevelPlayFixture, NewPlayerGetsNoBannerButItIsStillTracked) {
    // Set before the load, because the loaded callback is what decides whether to show the banner.
    PlayerManager::Instance().SetIsNew(true);
    sdk->banner->Loaded();
    EXPECT_FALSE(ads->BannerShowing());
    EXPECT_EQ(sdk->banner->shows, 0);
    // The event records the intention to show, so it is sent even though the SDK is never asked
    // to.
    EXPECT_EQ(Count("ads_banner_willShow"), 1);
}

TEST_F(LevelPlayFixture, RejectedBannerIsNotShown) {
    // The rule names scene and position joined by an underscore, which matches the labels used for
    // a banner shown on load.
    UseRules(R"({"IsOk": true, "RejectPositions": [{"CheckPosition": ["default_default"],
        "RandMin": 99}]})");
    sdk->banner->Loaded();
    EXPECT_FALSE(ads->BannerShowing());
    EXPECT_EQ(Tracked("ads_banner_").back(), "ads_banner_reject");
    // The same position with RandMin -1 lets the banner through, so being listed is not enough for
    // a refusal. No new load is needed, since the refused banner stays loaded.
    UseRules(R"({"IsOk": true, "RejectPositions": [{"CheckPosition": ["default_default"],
        "RandMin": -1}]})");
    ads->ShowBanner("default", "default");
    EXPECT_TRUE(ads->BannerShowing());
}

TEST_F(LevelPlayFixture, BannerDisplayFailureReloads) {
    const int before = sdk->banner->loads;
    // Fired through the stored events because the fake banner has no helper for this failure. The
    // reload comes at once, with no back-off: no time passes before the count is checked.
    sdk->banner->events.displayFailed(sdk->banner->Info(), engine::AdError{"", "", 3, "x"});
    EXPECT_EQ(sdk->banner->loads, before + 1);
    EXPECT_EQ(Text(Last("ads_banner_show_error"), "ErrorCode"), "3");
}

struct RevenueCase {
    std::optional<double> revenue;
    const char* reRate;
    double recorded;  // 0: nothing reported
};

class RevenueTest : public LevelPlayFixture, public ::testing::WithParamInterface<RevenueCase> {};

// Revenue is multiplied by ReRate before it goes anywhere, so 0.002 at a rate of 0.5 is recorded
// and reported as 0.001. A product of 0, from either factor, is neither stored nor reported.
TEST_P(RevenueTest, ScaledRevenueReachesRecordAttributionAndAnalytics) {
    const auto& c = GetParam();
    UseRules(std::string(R"({"IsOk": true, "ReRate": )") + c.reRate + "}");
    sdk->Impression(c.revenue);
    EXPECT_NEAR(PlayerManager::Instance().GetRevenue(1), c.recorded, 1e-12);
    if (c.recorded == 0.0) {
        EXPECT_EQ(Count("ad_impression"), 0);
        EXPECT_EQ(Count("ad_revenue", "attribution"), 0);
        // The error line is expected only when a revenue value was supplied; for an absent one the
        // test makes no demand on the log.
        if (c.revenue) {
            EXPECT_TRUE(
                Logged("Failed to parse valid revenue value from ad info or revenue is "
                       "not greater than 0",
                       engine::LogLevel::Error));
        }
        return;
    }
    const auto impression = Last("ad_impression");
    std::vector<std::string> keys;
    for (const auto& [k, v] : impression.params)
        keys.push_back(k);
    // Compares the order of the parameters as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                              "ad_format", "value", "currency", "ad_channel"}));
    EXPECT_EQ(Text(impression, "ad_platform"), "IronSource");
    EXPECT_EQ(Text(impression, "ad_source"), "FakeNet");
    EXPECT_EQ(Text(impression, "ad_unit_name"), "unit-name");
    EXPECT_EQ(Text(impression, "ad_format"), "interstitial");
    EXPECT_NEAR(impression.params.Find("value")->AsDouble(), c.recorded, 1e-12);
    EXPECT_EQ(Text(impression, "currency"), "USD");
    EXPECT_EQ(Text(impression, "ad_channel"), "");
    const auto revenue = Last("ad_revenue", "attribution");
    EXPECT_EQ(Text(revenue, "source"), "ironsource_sdk");
    EXPECT_EQ(Text(revenue, "currency"), "USD");
    EXPECT_NEAR(std::stod(Text(revenue, "amount")), c.recorded, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Impressions, RevenueTest,
                         ::testing::Values(RevenueCase{0.002, "0.5", 0.001},
                                           RevenueCase{0.002, "1", 0.002},
                                           RevenueCase{0.002, "0", 0.0}, RevenueCase{0.0, "1", 0.0},
                                           RevenueCase{std::nullopt, "1", 0.0}));

TEST_F(LevelPlayFixture, RevenueAccumulatesInTheRecord) {
    sdk->Impression(0.25);
    sdk->Impression(0.5);
    EXPECT_NEAR(PlayerManager::Instance().GetRevenue(1), 0.75, 1e-12);
}

TEST_F(LevelPlayFixture, EventsAfterTheAdapterIsGoneAreIgnored) {
    // Leaves a retry pending, due in 2 seconds, when the adapter is destroyed.
    sdk->interstitial->LoadFailed();
    // The fake's unit pointers must not be used from here on, since the units do not outlive their
    // owner. Its handler lists still hold the adapter's callbacks, so the calls below do run them.
    ads.reset();
    const int initCalls = sdk->initCalls;
    sdk->FailInit();
    sdk->Impression(1.0);
    // Longer than the 2-second first wait, so a leftover load retry or an Init retry started by
    // FailInit would have shown up in the counts.
    Seconds(3);
    EXPECT_EQ(sdk->initCalls, initCalls);
    EXPECT_EQ(PlayerManager::Instance().GetRevenue(1), 0.0);
    EXPECT_EQ(Count("ads_inter_loading"), 1);
}

}  // namespace
