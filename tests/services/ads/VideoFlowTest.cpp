#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/sdk/ad/HeadlessAdPresenter.h"
#include "engine/sdk/ad/SimulatedAdNetwork.h"
#include "engine/sdk/ad/SimulatedAdQuality.h"
#include "services/ads/AdsFixture.h"
#include "services/ads/VAdStandIns.h"
#include "services/ads/VLevelPlayAds.h"
#include "services/core/GameSettings.h"

namespace {

// The adapter over the simulated network, with the headless presenter.
class VideoFlowTest : public adstest::AdsFixture {
protected:
    void Start(double fillRate, bool houseAds = true) {
        engine::SimulatedAdNetwork::Config config;
        config.fillRate = fillRate;
        config.fillsInterstitialsAndBanners = houseAds;
        config.loadLatencySeconds = 1.f;
        config.showDurationSeconds = 5.f;
        config.impressionRevenue = 0.004;
        network = std::make_shared<engine::SimulatedAdNetwork>(config, presenter);
        ads = std::make_unique<VLevelPlayAds>(network,
                                              std::make_shared<engine::SimulatedAdQuality>());
        NotNew();
        ads->Init();
        Seconds(2);
    }
    void TearDown() override {
        ads.reset();
        network.reset();
        AdsFixture::TearDown();
    }
    struct Outcome {
        int success = 0, fail = 0, skip = 0;
        int total() const { return success + fail + skip; }
    };
    void Request(Outcome& o) {
        ads->ShowRewardAd(
            "Vo_ShopPanel", "btn_FreeCoin", [&o] { ++o.success; }, [&o] { ++o.fail; },
            [&o] { ++o.skip; });
    }

    std::shared_ptr<engine::HeadlessAdPresenter> presenter =
        std::make_shared<engine::HeadlessAdPresenter>();
    std::shared_ptr<engine::SimulatedAdNetwork> network;
    std::unique_ptr<VLevelPlayAds> ads;
};

TEST_F(VideoFlowTest, WatchedVideoRewardsOnceAndReloads) {
    Start(1.0);
    ASSERT_TRUE(ads->RewardAdsIsReady());
    // The banner shown at start was one impression already.
    const double revenueBefore = PlayerManager::Instance().GetRevenue(1);
    EXPECT_NEAR(revenueBefore, 0.004, 1e-12);
    Outcome o;
    Request(o);
    // Four seconds into a 5-second video nothing may be reported; three more take it past the end.
    Seconds(4);
    EXPECT_EQ(o.total(), 0);
    Seconds(3);
    EXPECT_EQ(o.success, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(1), 1);
    // Banner and video revenue add up in the same total: 0.004 after the start, 0.008 after the
    // video. Taking the difference isolates the video's share.
    EXPECT_NEAR(PlayerManager::Instance().GetRevenue(1) - revenueBefore, 0.004, 1e-12);
    // Long enough for the 1-second reload that the close started.
    Seconds(2);
    EXPECT_TRUE(ads->RewardAdsIsReady());
    EXPECT_EQ(o.total(), 1);
}

TEST_F(VideoFlowTest, SkippedVideoSkipsOnce) {
    Start(1.0);
    // Has to be set before the request, as it applies to the next ad shown. The video ends after 2
    // of its 5 seconds, before the reward is earned.
    presenter->SkipNext(2.f);
    Outcome o;
    Request(o);
    Seconds(10);
    EXPECT_EQ(o.skip, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(Count("ads_rew_skip"), 1);
    EXPECT_EQ(Count("ads_rew_reward"), 0);
}

TEST_F(VideoFlowTest, NoFillFailsOnceAfterTheSecondChance) {
    Start(0.0);
    Outcome o;
    Request(o);
    // Covers the 3-second second chance with time to spare, so a repeated failure would show up in
    // the counts.
    Seconds(10);
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(Count("ads_rew_no"), 1);
}

TEST_F(VideoFlowTest, PresenterFailureFailsOnce) {
    Start(1.0);
    // The ad is loaded but can't be put on screen, so this ends in a show error and not in the
    // no-ad path.
    presenter->FailNext();
    Outcome o;
    Request(o);
    Seconds(10);
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(Count("ads_rew_show_error"), 1);
}

TEST_F(VideoFlowTest, InterstitialClosesOnceAndLoadedBannerIsShown) {
    Start(1.0);
    // Nothing in the test asks for the banner; it appears during the start-up once loaded.
    EXPECT_TRUE(ads->BannerShowing());
    EXPECT_TRUE(presenter->BannerVisible());
    int closed = 0;
    ads->ShowInters("Vo_SpinWheelPanel", "btn_CollectCoin", [&] { ++closed; });
    Seconds(10);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(2), 1);
    EXPECT_EQ(Count("ads_inter_close"), 1);
}

// A press on the shown banner is reported as that banner's click.
TEST_F(VideoFlowTest, APressOnTheBannerIsReportedAsItsClick) {
    Start(1.0);
    ASSERT_TRUE(presenter->BannerVisible());
    EXPECT_EQ(Count("ads_banner_click"), 0);
    EXPECT_TRUE(presenter->ClickBanner());
    EXPECT_EQ(Count("ads_banner_click"), 1);
}

// Without a real ad network a player gets only the videos they ask for: no banner
// under the board and no interstitial after closing a page, unless the settings
// turn the house ads on.
TEST_F(VideoFlowTest, WithoutHouseAdsOnlyTheRewardedVideoShows) {
    auto defaults = GameSettings::FromText("{}", nullptr);
    ASSERT_TRUE(defaults.ok());
    auto on = GameSettings::FromText(R"({"ad_sim_house_ads": true})", nullptr);
    ASSERT_TRUE(on.ok());
    EXPECT_FALSE(VAdStandIns::Install(defaults.value())->GetConfig().fillsInterstitialsAndBanners);
    EXPECT_TRUE(VAdStandIns::Install(on.value())->GetConfig().fillsInterstitialsAndBanners);

    Start(1.0, false);
    EXPECT_FALSE(ads->BannerShowing());
    EXPECT_FALSE(presenter->BannerVisible());
    EXPECT_FALSE(ads->IntersAdsIsReady());
    int closed = 0;
    ads->ShowInters("Vo_SpinWheelPanel", "btn_CollectCoin", [&] { ++closed; });
    Seconds(10);
    EXPECT_EQ(closed, 1) << "the request still ends, at once";
    EXPECT_EQ(presenter->PresentedCount(), 0);
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(2), 0);
    EXPECT_EQ(Count("ads_inter_noAd"), 1);

    Outcome o;
    Request(o);
    Seconds(10);
    EXPECT_EQ(o.success, 1) << "the video the player asked for";
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(1), 1);
}

TEST_F(VideoFlowTest, StandInsFollowTheSettings) {
    std::vector<std::string> problems;
    // The values are meant to be told apart from one another, so a setting stored in the wrong
    // field would be noticed.
    auto settings = GameSettings::FromText(
        R"({"ad_sim_fill_rate": 0.25, "ad_sim_load_latency_seconds": 3,
            "ad_sim_init_outcome": "failure", "ad_sim_impression_revenue": 0.5,
            "ad_sim_show_duration_seconds": 7, "ad_sim_init_latency_seconds": 2,
            "ad_sim_init_failures_before_success": 4})",
        &problems);
    ASSERT_TRUE(settings.ok());
    ASSERT_TRUE(problems.empty()) << problems.front();
    auto installed = VAdStandIns::Install(settings.value());
    // Install returns the same network that it registers for the rest of the program to use.
    EXPECT_EQ(engine::AdSdks::Mediation().get(), installed.get());
    const auto& c = installed->GetConfig();
    EXPECT_DOUBLE_EQ(c.fillRate, 0.25);
    EXPECT_FLOAT_EQ(c.loadLatencySeconds, 3.f);
    EXPECT_FALSE(c.initSucceeds);
    EXPECT_EQ(c.initFailuresBeforeSuccess, 4);
    EXPECT_FLOAT_EQ(c.initLatencySeconds, 2.f);
    EXPECT_DOUBLE_EQ(c.impressionRevenue, 0.5);
    EXPECT_FLOAT_EQ(c.showDurationSeconds, 7.f);

    // A fill rate above the range is accepted and limited: 3 becomes 1.0.
    auto clamped = GameSettings::FromText(R"({"ad_sim_fill_rate": 3})", &problems);
    ASSERT_TRUE(clamped.ok());
    EXPECT_DOUBLE_EQ(VAdStandIns::Install(clamped.value())->GetConfig().fillRate, 1.0);
}

}  // namespace
