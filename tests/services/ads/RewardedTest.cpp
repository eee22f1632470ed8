/*
 * Checks how a rewarded request ends: success, skip or failure, exactly once. The fake SDK's
 * events are fired by hand; Rewarded() only marks the reward as earned, and Closed() reports the
 * result, updates the clocks and reloads. With no ad ready, a request waits for a short second
 * chance, so those tests advance time with Seconds(). Outcome adds up the three callbacks, and
 * total() reveals a double or missing call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ads/LevelPlayFixture.h"

namespace {

using adstest::LevelPlayFixture;
using Names = std::vector<std::string>;

class RewardedTest : public LevelPlayFixture {
protected:
    // Leaves out loading events, which reloads would mix into the sequence under test.
    Names RewEvents() const {
        Names out;
        for (const auto& n : Tracked("ads_rew_"))
            if (n != "ads_rew_loading")
                out.push_back(n);
        return out;
    }
};

TEST_F(RewardedTest, RewardEarnedThenClosedSucceedsAndSetsBothClocks) {
    UseRules(R"({"IsOk": true, "InterGap": 80, "RewGap": 15})");
    sdk->rewarded->ready = true;
    Outcome o;
    RequestReward(o);
    EXPECT_EQ(sdk->rewarded->shows, 1);
    EXPECT_FALSE(ads->IsRewardFinish);
    sdk->rewarded->Displayed();
    sdk->rewarded->Rewarded();
    // Earning the reward calls nothing yet; the caller hears of it on close.
    EXPECT_EQ(o.total(), 0);
    const int loadsBefore = sdk->rewarded->loads;
    sdk->rewarded->Closed();
    EXPECT_EQ(o.success, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(RewEvents(), (Names{"ads_rew_willShow", "ads_rew_show_success", "ads_rew_reward",
                                  "ads_rew_close"}));
    // From 10:00:00, RewGap 15 gives 10:00:15 for the reward clock and InterGap 80 gives 10:01:20
    // for the interstitial clock, so a watched video also delays the next interstitial.
    EXPECT_EQ(ads->GetRewardAdLastTime(), "2026-12-23 10:00:15");
    EXPECT_EQ(ads->GetAdLastTime(), "2026-12-23 10:01:20");
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(1), 1);
    EXPECT_EQ(PlayerManager::Instance().Bean().RewAdsDay, 1);
    EXPECT_EQ(sdk->rewarded->loads, loadsBefore + 1);
    const auto close = Last("ads_rew_close");
    EXPECT_EQ(Text(close, "scenes"), "LevelUpPanel");
    EXPECT_EQ(Text(close, "position"), "DoubleCoin");
    EXPECT_EQ(Text(close, "AdUnitId"), "example-rewarded");
    EXPECT_EQ(Text(close, "PlacementName"), "DefaultPlacement");
    EXPECT_EQ(Text(Last("ad:RewardReceived", "progression"), "adPlacement"),
              "LevelUpPanel_DoubleCoin");
}

TEST_F(RewardedTest, ClosedBeforeRewardSkipsAndLeavesClocks) {
    sdk->rewarded->ready = true;
    Outcome o;
    RequestReward(o);
    sdk->rewarded->Displayed();
    sdk->rewarded->Closed();
    EXPECT_EQ(o.skip, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(RewEvents(),
              (Names{"ads_rew_willShow", "ads_rew_show_success", "ads_rew_close", "ads_rew_skip"}));
    EXPECT_EQ(Last("ads_rew_skip").params, Last("ads_rew_close").params);
    // A skipped video moves neither clock, yet it still counts as a rewarded ad below.
    EXPECT_EQ(ads->GetRewardAdLastTime(), "2026-12-23 10:00:00");
    EXPECT_EQ(ads->GetAdLastTime(), "2026-12-23 10:00:00");
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(1), 1);
}

TEST_F(RewardedTest, EarnedRewardDoesNotCarryIntoTheNextShowing) {
    Outcome first, second;
    sdk->rewarded->ready = true;
    RequestReward(first);
    sdk->rewarded->Rewarded();
    sdk->rewarded->Closed();
    sdk->rewarded->ready = true;
    RequestReward(second);
    // No Rewarded() for the second showing: had the earned flag survived the first close, this
    // would count as a success.
    sdk->rewarded->Closed();
    EXPECT_EQ(first.success, 1);
    EXPECT_EQ(second.skip, 1);
    EXPECT_EQ(second.total(), 1);
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(1), 2);
}

TEST_F(RewardedTest, DisplayFailureFailsOnceAndReloads) {
    sdk->rewarded->ready = true;
    Outcome o;
    RequestReward(o);
    const int loadsBefore = sdk->rewarded->loads;
    sdk->rewarded->DisplayFailed();
    // The late close must not add a skip to the failure. It may trigger another load, hence the
    // lower bound on loads below.
    sdk->rewarded->Closed();
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_GE(sdk->rewarded->loads, loadsBefore + 1);
    EXPECT_EQ(Text(Last("ads_rew_show_error"), "ErrorCode"), "1023");
}

TEST_F(RewardedTest, SecondChanceWaitsThreeTwoOneSecondsThenFails) {
    int overlayClosed = 0;
    ads->SetCloseLoadUI([&] { ++overlayClosed; });
    // Each miss in a row shortens the wait by one second, down to a minimum of one. Checks sit a
    // quarter second either side: for a wait of 3, nothing at 2.75 and a failure at 3.25.
    for (float wait : {3.f, 2.f, 1.f, 1.f}) {
        Outcome o;
        RequestReward(o);
        Seconds(wait - 0.25);
        EXPECT_EQ(o.total(), 0) << wait;
        Seconds(0.5);
        EXPECT_EQ(o.fail, 1) << wait;
        EXPECT_EQ(o.total(), 1);
        EXPECT_EQ(Tracked().back(), "ads_rew_no");
    }
    EXPECT_EQ(overlayClosed, 4);
    EXPECT_EQ(ads->rewardedAdsShowAttempt, 4);

    // An ad that is shown resets the wait to 3 seconds.
    sdk->rewarded->ready = true;
    Outcome shown;
    RequestReward(shown);
    sdk->rewarded->Closed();
    EXPECT_EQ(ads->rewardedAdsShowAttempt, 0);
    Outcome miss;
    RequestReward(miss);
    Seconds(2.75);
    EXPECT_EQ(miss.total(), 0);
    Seconds(0.5);
    EXPECT_EQ(miss.fail, 1);
}

TEST_F(RewardedTest, AdThatLoadsDuringTheSecondChanceIsShown) {
    Outcome o;
    RequestReward(o);
    Seconds(1);
    sdk->rewarded->Loaded();
    // Brings the total to 3.5 seconds, past the 3-second wait, so a failure would have been
    // reported by now if the loaded ad had been missed.
    Seconds(2.5);
    EXPECT_EQ(sdk->rewarded->shows, 1);
    EXPECT_EQ(o.total(), 0);
    sdk->rewarded->Rewarded();
    sdk->rewarded->Closed();
    EXPECT_EQ(o.success, 1);
    EXPECT_EQ(Count("ads_rew_no"), 0);
}

TEST_F(RewardedTest, NoRuleOrNewPlayerTestAppliesToRewarded) {
    // A sure reject, a new player and two running clocks would each stop an interstitial; a
    // rewarded request ignores them all.
    UseRules(R"({"IsOk": true, "RejectPositions": [{"CheckPosition": ["LevelUpPanel_DoubleCoin"],
        "RandMin": 99}]})");
    PlayerManager::Instance().SetIsNew(true);
    ads->SetAdLastTime(100, 1);
    ads->SetAdLastTime(100, 2);
    sdk->rewarded->ready = true;
    Outcome o;
    RequestReward(o);
    EXPECT_EQ(sdk->rewarded->shows, 1);
}

// A video standing in for an interstitial gets no second chance: it fails inside the call and
// leaves the attempt count, and so later waits, untouched.
TEST_F(RewardedTest, MixVideoWithoutAdFailsAtOnce) {
    Outcome o;
    ads->ShowMixRewardAd(
        "main", "wallEnd", [&] { ++o.success; }, [&] { ++o.fail; }, [&] { ++o.skip; });
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(RewEvents(), (Names{"ads_rew_willShow", "ads_rew_no"}));
    EXPECT_EQ(ads->rewardedAdsShowAttempt, 0);
}

TEST_F(RewardedTest, RequestBeforeTheSdkStartedFindsNoAd) {
    // This SDK never reports a successful start, so no ad can be ready. The interstitial closes at
    // once, while the rewarded request still waits its 3 seconds before failing.
    auto late = std::make_shared<adstest::FakeAdSdk>();
    VLevelPlayAds fresh(late, quality);
    fresh.Init();
    EXPECT_FALSE(fresh.RewardAdsIsReady());
    EXPECT_FALSE(fresh.IntersAdsIsReady());
    int fail = 0, closed = 0;
    fresh.ShowRewardAd(
        "a", "b", nullptr, [&] { ++fail; }, nullptr);
    fresh.ShowInters("main", "wallEnd", [&] { ++closed; });
    fresh.ShowBanner("", "");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Count("ads_inter_noAd"), 1);
    Seconds(3.5);
    EXPECT_EQ(fail, 1);
}

}  // namespace
