/*
 * Checks two separate times before which an ad is held back: type 1 works on the reward clock, and
 * the other types tried here work on the interstitial one. SetAdLastTime puts a clock some seconds
 * ahead of the present, and CheckAdTimeOut answers whether the present has reached it. The tests
 * move the present through wallOffsetSeconds.
 */
#include <gtest/gtest.h>

#include "services/ads/AdsFixture.h"
#include "services/ads/VAds.h"

namespace {

class AdClockTest : public adstest::AdsFixture {};

TEST_F(AdClockTest, ClocksStartAtConstructionSoNothingIsHeldBack) {
    VAds ads;
    EXPECT_EQ(ads.GetAdLastTime(), "2026-12-23 10:00:00");
    EXPECT_EQ(ads.GetRewardAdLastTime(), "2026-12-23 10:00:00");
    EXPECT_TRUE(ads.CheckAdTimeOut(1));
    EXPECT_TRUE(ads.CheckAdTimeOut(2));
}

TEST_F(AdClockTest, EachClockRunsOnItsOwn) {
    VAds ads;
    ads.SetAdLastTime(80, 2);
    EXPECT_EQ(ads.GetAdLastTime(), "2026-12-23 10:01:20");
    EXPECT_FALSE(ads.CheckAdTimeOut(2));
    EXPECT_TRUE(ads.CheckAdTimeOut(1));

    wallOffsetSeconds = 79;
    EXPECT_FALSE(ads.CheckAdTimeOut(2));
    // The limit itself counts as reached: with the clock at 10:01:20, 79 seconds is still too
    // early and 80 is enough.
    wallOffsetSeconds = 80;
    EXPECT_TRUE(ads.CheckAdTimeOut(2));

    // Counted from the present, not from the clock's old value: 80 + 15 seconds gives 10:01:35.
    ads.SetAdLastTime(15, 1);
    EXPECT_EQ(ads.GetRewardAdLastTime(), "2026-12-23 10:01:35");
    EXPECT_FALSE(ads.CheckAdTimeOut(1));
    EXPECT_TRUE(ads.CheckAdTimeOut(2));
}

TEST_F(AdClockTest, AnyOtherTypeIsTheInterstitialClock) {
    VAds ads;
    ads.SetAdLastTime(30, 7);
    EXPECT_EQ(ads.GetAdLastTime(), "2026-12-23 10:00:30");
    EXPECT_FALSE(ads.CheckAdTimeOut(0));
    EXPECT_TRUE(ads.CheckAdTimeOut(1));
}

TEST_F(AdClockTest, ShortClockTextIsResetToNow) {
    VAds ads;
    wallOffsetSeconds = 5;
    ads._adLastTime = "";
    ads._rewardAdsLastTime = "ab";
    EXPECT_EQ(ads.GetAdLastTime(), "2026-12-23 10:00:05");
    EXPECT_EQ(ads.GetRewardAdLastTime(), "2026-12-23 10:00:05");
}

TEST_F(AdClockTest, CheckIsLogged) {
    VAds ads;
    ads.SetAdLastTime(10, 2);
    EXPECT_FALSE(ads.CheckAdTimeOut(2));
    EXPECT_TRUE(DebugLogged("checkAdTimeOut dt1:2026-12-23 10:00:10 now:2026-12-23 10:00:00"));
    EXPECT_TRUE(DebugLogged("checkAdTimeOut FALSE"));
    EXPECT_TRUE(ads.CheckAdTimeOut(1));
    EXPECT_TRUE(DebugLogged("checkAdTimeOut TRUE"));
}

}  // namespace
