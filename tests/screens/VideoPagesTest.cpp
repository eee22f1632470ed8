#include <functional>
#include <string>

#include "engine/core/Input.h"
#include "engine/sdk/ad/SimulatedAdNetwork.h"
#include "game/board/TrayPiece.h"
#include "game/rules/BubbleOffers.h"
#include "screens/ScreenFixture.h"
#include "screens/menu/MenuPanel.h"
#include "screens/menu/OfferBubbleView.h"
#include "screens/popups/AdShowPanel.h"
#include "screens/popups/CashBankruptPanel.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "services/ads/VAdStandIns.h"
#include "services/core/GameSettings.h"
#include "services/core/ServicesFacade.h"

namespace {

// Pages whose rewards come with a video, over the simulated ad network that
// always fills.
class VideoPagesTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto settings = GameSettings::FromText(
            R"({"ad_sim_fill_rate":1.0,"ad_sim_load_latency_seconds":0.2,"ad_sim_show_duration_seconds":3.0,)"
            R"("daily_calendar_opens_itself":false})",
            nullptr);
        ASSERT_TRUE(settings.ok());
        GameSettings::Install(settings.value());
        auto network = VAdStandIns::Install(GameSettings::Current());
        ASSERT_NE(network, nullptr);
        network->SetPresenter(AdShowPanel::MakePresenter());
        ServicesFacade::ResetInstance();
        BootAndStart();
        ServicesFacade::Instance().Init();
        mgr->Info->GuideIndex = 4;
        Hud()->FirstEnterTip->SetActive(false);
        Seconds(3.0);
    }
    void TearDown() override {
        ServicesFacade::ResetInstance();
        GameSettings::Install(GameSettings::Defaults());
        ScreenFixture::TearDown();
    }
    template <typename T>
    T* Page() {
        return dynamic_cast<T*>(arcade::ViewMgr::Find(engine::ClassNameOf<T>()));
    }
    // Watches the ad that the last press asked for to its end, leaving it
    // with the back key.
    void WatchWithBack() {
        Seconds(0.5);
        AdShowPanel* ad = Page<AdShowPanel>();
        ASSERT_NE(ad, nullptr);
        ASSERT_TRUE(ad->IsPresenting());
        engine::Input::PressBack();
        Frames(1);
        EXPECT_TRUE(ad->IsPresenting()) << "the back key waits for the countdown";
        Seconds(3.2);
        engine::Input::PressBack();
        Frames(1);
        EXPECT_FALSE(ad->IsPresenting()) << "then it closes the ad";
        Seconds(0.6);
    }
};

}  // namespace

TEST_F(VideoPagesTest, TheMenusFreeCoinsAndCashComeWithAVideo) {
    auto* menu = arcade::ViewMgr::ShowViewPage<MenuPanel>();
    Seconds(0.6);
    PressButton(menu->btn_FreeCoin);
    EXPECT_FALSE(menu->IsShowInt()) << "no interstitial right after a video";
    WatchWithBack();
    auto* coins = Page<ReceiveCoinPanel>();
    ASSERT_NE(coins, nullptr);
    EXPECT_TRUE(coins->IsOnScreen());
    EXPECT_EQ(coins->Count(), MenuPanel::kFreeCoins);
    PressButton(coins->btn_Double);
    Seconds(1.6);

    const float cash = mgr->Info->CashAmount;
    PressButton(menu->btn_FreeCash);
    WatchWithBack();
    auto* receive = Page<ReceiveCashPanel>();
    ASSERT_NE(receive, nullptr);
    EXPECT_EQ(receive->Count(), MenuPanel::kFreeCash);
    PressButton(receive->btn_Double);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, cash + 4.f);
}

TEST_F(VideoPagesTest, TheBankruptPagesVideoHandsOverToFourFreeCash) {
    mgr->Info->CashAmount = 1.f;
    EXPECT_FALSE(mgr->AddCash(-2.f, glm::vec3(0.f), "Vo_CashChipAnim", 1.f));
    Seconds(0.6);
    auto* broke = Page<CashBankruptPanel>();
    ASSERT_NE(broke, nullptr);
    ASSERT_TRUE(broke->IsOnScreen()) << "a refused cash spend opens the page";
    PressButton(broke->btn_Video);
    WatchWithBack();
    EXPECT_FALSE(broke->IsOnScreen());
    auto* receive = Page<ReceiveCashPanel>();
    ASSERT_NE(receive, nullptr);
    EXPECT_TRUE(receive->IsOnScreen());
    PressButton(receive->btn_Double);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 5.f);
}

TEST_F(VideoPagesTest, AVideoOfferOfTheBubblePutsItsPieceOnTheTray) {
    OfferBubbleView* looper = OfferBubbleView::CreateInScene();
    int video = -1;
    for (size_t i = 0; i < BubbleOffers::Offers().size(); ++i)
        if (BubbleOffers::Offers()[i].cash == 0 && !BubbleOffers::Offers()[i].piece.empty())
            video = static_cast<int>(i);
    ASSERT_GE(video, 0);
    looper->ShowOffer(video);
    ASSERT_TRUE(looper->IsAd());
    Seconds(0.6);
    const std::string piece = BubbleOffers::Offers()[video].piece;
    auto count = [&] {
        int n = 0;
        for (engine::Transform* c : spawner->transform()->children())
            if (auto* coin = c->gameObject()->GetComponent<TrayPiece>();
                coin && c->gameObject()->activeInHierarchy() && coin->GetPoolStr() == piece)
                ++n;
        return n;
    };
    const int before = count();
    PressButton(looper->Activity[video]);
    WatchWithBack();
    EXPECT_EQ(count(), before + 1) << piece;
    EXPECT_FALSE(looper->IsOpen());
}
