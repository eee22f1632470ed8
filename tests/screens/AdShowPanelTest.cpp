#include "engine/sdk/ad/SimulatedAdNetwork.h"
#include "screens/ScreenFixture.h"
#include "screens/popups/AdShowPanel.h"
#include "services/ads/VAdStandIns.h"
#include "services/core/GameSettings.h"
#include "services/core/PlayerManager.h"
#include "services/core/ServicesFacade.h"

namespace {

// The simulated network showing its ads on the game's own page.
class AdShowPanelTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto settings = GameSettings::FromText(
            R"({"ad_sim_fill_rate":1.0,"ad_sim_load_latency_seconds":0.2,"ad_sim_show_duration_seconds":3.0,"ad_sim_house_ads":true})",
            nullptr);
        ASSERT_TRUE(settings.ok());
        GameSettings::Install(settings.value());
        auto network = VAdStandIns::Install(GameSettings::Current());
        ASSERT_NE(network, nullptr);
        network->SetPresenter(AdShowPanel::MakePresenter());
        ServicesFacade::ResetInstance();
        BootAndStart();
        ServicesFacade::Instance().Init();
        Seconds(3.0);  // initialised and the first ads loaded
    }
    void TearDown() override {
        ServicesFacade::ResetInstance();
        GameSettings::Install(GameSettings::Defaults());
        ScreenFixture::TearDown();
    }
    AdShowPanel* Page() {
        return dynamic_cast<AdShowPanel*>(
            arcade::ViewMgr::Find(engine::ClassNameOf<AdShowPanel>()));
    }
};

TEST_F(AdShowPanelTest, ARewardedVideoCountsDownThenRewardsOnClose) {
    std::vector<bool> answers;
    mgr->LookVideo("LevelUpPanel", "DoubleCoin", [&](bool ok) { answers.push_back(ok); });
    Seconds(0.5);
    AdShowPanel* page = Page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsPresenting());
    EXPECT_TRUE(page->gameObject()->activeInHierarchy());
    EXPECT_FALSE(page->btn_Close->gameObject()->activeInHierarchy());
    EXPECT_NE(page->Countdown->text().find("Reward in"), std::string::npos);
    // Presses on the tray meanwhile drop nothing: the page covers the board.
    mgr->Info->CoinAmount = 10;
    Press(TrayPoint());
    EXPECT_EQ(mgr->Info->CoinAmount, 10);
    Seconds(3.0);
    ASSERT_TRUE(page->btn_Close->gameObject()->activeInHierarchy());
    EXPECT_TRUE(answers.empty());  // the reward comes with the close
    PressButton(page->btn_Close);
    Seconds(0.6);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(page->IsPresenting());
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_EQ(PlayerManager::Instance().GetAdNumber(1), 1);
}

TEST_F(AdShowPanelTest, AnInterstitialClosesThroughThePageAndCallsCloseOnce) {
    // A new player is spared interstitials; this one has levelled up.
    PlayerManager::Instance().SetIsNew(false);
    int closes = 0;
    ServicesFacade::Instance().ShowInters("main", "wallEnd", [&] { ++closes; });
    Seconds(0.5);
    AdShowPanel* page = Page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsPresenting());
    EXPECT_NE(page->Countdown->text().find("Ad ends in"), std::string::npos);
    Seconds(3.0);
    EXPECT_EQ(closes, 0);
    PressButton(page->btn_Close);
    Seconds(0.6);
    EXPECT_EQ(closes, 1);
}

}  // namespace
