/*
 * Checks VAds by itself, where requests finish inside the call: an interstitial closes and a
 * rewarded ad succeeds without anything being shown.
 */
#include <gtest/gtest.h>

#include "services/ads/AdsFixture.h"
#include "services/ads/VAds.h"

namespace {

class VAdsTest : public adstest::AdsFixture {};

TEST_F(VAdsTest, CompletesAtOnceWithoutRulesEventsOrCounters) {
    VAds ads;
    // This reject rule and the clock set 1000 seconds ahead would each stop an interstitial in the
    // LevelPlay adapter; here neither has an effect.
    ads.MakeBase(Encipher(R"([{"PlatformList": ["default"], "ADConfigBean": {"IsOk": true,
        "RejectPositions": [{"CheckPosition": ["main_wallEnd"], "RandMin": 99}]}}])"));
    ads.SetAdLastTime(1000, 2);
    int closed = 0, success = 0, other = 0;
    ads.ShowInters("main", "wallEnd", [&] { ++closed; });
    ads.ShowRewardAd(
        "LevelUpPanel", "DoubleCoin", [&] { ++success; }, [&] { ++other; }, [&] { ++other; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(Tracked("").empty());
    EXPECT_EQ(ads.NormalIntersCount, 0);
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(1), 0);
    // Both kinds report ready although nothing was loaded, in line with requests that always
    // complete.
    EXPECT_TRUE(ads.RewardAdsIsReady());
    EXPECT_TRUE(ads.IntersAdsIsReady());
    EXPECT_TRUE(DebugLogged("ShowInters:main:wallEnd"));
    EXPECT_TRUE(DebugLogged("ShowRewardAd:LevelUpPanel:DoubleCoin"));
}

// Passes if no call crashes and the banner request is still logged.
TEST_F(VAdsTest, NullCallbacksAreSkipped) {
    VAds ads;
    ads.ShowInters("main", "wallEnd", nullptr);
    ads.ShowRewardAd("a", "b", nullptr, nullptr, nullptr);
    ads.ShowBanner("", "");
    EXPECT_TRUE(DebugLogged("ShowBanner::"));
}

}  // namespace
