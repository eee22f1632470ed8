#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/device/Device.h"
#include "engine/device/UrlOpener.h"
#include "framework/MusicUtil.h"
#include "framework/PausePanel.h"
#include "game/rules/BubbleOffers.h"
#include "game/state/GameEvents.h"
#include "screens/ScreenFixture.h"
#include "screens/menu/MenuPanel.h"
#include "screens/menu/OfferBubbleView.h"
#include "screens/popups/BoostPanel.h"
#include "screens/popups/CashBankruptPanel.h"
#include "screens/popups/JackpotInfoPanel.h"
#include "screens/popups/LevelUpPanel.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/settings/SettingsPanel.h"
#include "services/core/GameSettings.h"

namespace {

// The game started, past the first-run tip, with the pages of the menu at hand.
class MenuPagesTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The pages open when a test opens them, not the calendar by itself.
        auto settings = GameSettings::FromText(R"({"daily_calendar_opens_itself":false})", nullptr);
        ASSERT_TRUE(settings.ok());
        GameSettings::Install(settings.value());
        BootAndStart();
        mgr->Info->GuideIndex = 4;
        Hud()->FirstEnterTip->SetActive(false);
    }
    void TearDown() override {
        GameSettings::Install(GameSettings::Defaults());
        ScreenFixture::TearDown();
    }
    template <typename T>
    T* Open() {
        T* page = arcade::ViewMgr::ShowViewPage<T>();
        Seconds(0.6);
        return page;
    }
    template <typename T>
    static bool OnScreen() {
        auto* page = arcade::ViewMgr::Find(engine::ClassNameOf<T>());
        return page && page->IsOnScreen();
    }
    static bool BadgeShown(const engine::Ref<engine::ui::Text>& text) {
        return text && text->transform()->parent()->gameObject()->activeInHierarchy();
    }
    void SetCash(float cash) {
        mgr->Info->CashAmount = cash;
        GameEvents::Main().cashChanged.Publish();
    }
    void Back() {
        engine::Input::PressBack();
        Frames(1);
    }
    static void MarkPuzzleStages(int upTo) {
        char key[32];
        for (int n = 1; n <= upTo; ++n) {
            std::snprintf(key, sizeof key, "fix_puzzle_start_%05d", n);
            EXPECT_TRUE(engine::Storage::Prefs().SetInt(key, 1));
        }
    }
};

}  // namespace

TEST_F(MenuPagesTest, MenuBadgesFollowTheTicketsAndFeedTheHudBadge) {
    PressButton(Hud()->btn_MenuBtn);
    Seconds(0.6);
    auto* menu = dynamic_cast<MenuPanel*>(arcade::ViewMgr::Find("Vo_MenuPanel"));
    ASSERT_NE(menu, nullptr) << "the HUD's menu button opens the menu";
    EXPECT_TRUE(menu->IsOnScreen());
    EXPECT_FALSE(BadgeShown(menu->ScratchCardCountText));
    EXPECT_FALSE(BadgeShown(menu->SpinWheelCountText));
    EXPECT_FALSE(BadgeShown(menu->QuestClaimCountText));
    EXPECT_FALSE(BadgeShown(Hud()->MenuCountText));

    mgr->AddScratchCardCount(1, glm::vec3(0.f), false);
    EXPECT_TRUE(BadgeShown(menu->ScratchCardCountText));
    EXPECT_EQ(menu->ScratchCardCountText->text(), "1");
    EXPECT_TRUE(BadgeShown(Hud()->MenuCountText));
    EXPECT_EQ(Hud()->MenuCountText->text(), "1");

    mgr->AddSpinWheelCount(2, glm::vec3(0.f), false);
    EXPECT_EQ(menu->SpinWheelCountText->text(), "2");
    EXPECT_EQ(Hud()->MenuCountText->text(), "3") << "the HUD shows the sum";

    mgr->AddScratchCardCount(-1, glm::vec3(0.f), false);
    mgr->AddSpinWheelCount(-5, glm::vec3(0.f), false);
    EXPECT_FALSE(BadgeShown(menu->ScratchCardCountText));
    EXPECT_FALSE(BadgeShown(menu->SpinWheelCountText));
    EXPECT_FALSE(BadgeShown(Hud()->MenuCountText));
}

TEST_F(MenuPagesTest, TheMenusCollectTipTakesTheGuideOnAndLeavesTheTray) {
    mgr->Info->GuideIndex = 2;
    Hud()->ShowGuide();
    ASSERT_TRUE(Active(Hud()->CollectTip));
    PressButton(Hud()->btn_MenuBtn);
    Seconds(0.6);
    EXPECT_FALSE(Active(Hud()->CollectTip)) << "the hand over the tray goes";
    auto* menu = dynamic_cast<MenuPanel*>(arcade::ViewMgr::Find("Vo_MenuPanel"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Active(menu->CollectTip));
    PressButton(menu->btn_Prizes);
    // Step 3, and the quest page that opens takes it to step 4 with its own pointer.
    EXPECT_EQ(mgr->Info->GuideIndex, 4);
    EXPECT_FALSE(Active(menu->CollectTip));
    Seconds(0.6);
    EXPECT_FALSE(menu->gameObject()->activeInHierarchy());
}

TEST_F(MenuPagesTest, MenuSettingsButtonLeadsToTheSettingsAndTheSoundSwitches) {
    auto* menu = Open<MenuPanel>();
    PressButton(menu->btn_Set);
    Seconds(0.6);
    EXPECT_TRUE(OnScreen<SettingsPanel>());
    EXPECT_FALSE(OnScreen<MenuPanel>());
    auto* settings =
        dynamic_cast<SettingsPanel*>(arcade::ViewMgr::Find("Vo_RevuVararSettingPanel"));
    PressButton(settings->btn_Sound);
    Seconds(0.6);
    ASSERT_TRUE(OnScreen<arcade::PausePanel>());
    auto* sound = dynamic_cast<arcade::PausePanel*>(arcade::ViewMgr::Find("Zorl.PausePanel"));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(Active(sound->_bgMusicCheck));
    PressButton(sound->_bgMusicBtn);
    EXPECT_FALSE(arcade::MusicUtil::Instance()->MusicInfo.IsBgMusic) << "music switched off";
}

TEST_F(MenuPagesTest, SettingsShowTheVersionAndOpenItsLinksThroughTheDevice) {
    engine::Device::SetIdentity("com.example.coinpusher", "1.2.3", "Coin Pusher Deluxe");
    std::vector<std::string> opened;
    engine::UrlOpener::SetSystemOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return engine::Status::Ok();
    });
    auto* settings = Open<SettingsPanel>();
    EXPECT_EQ(settings->txt_version->text(), "v1.2.3");
    PressButton(settings->btn_Contact);
    PressButton(settings->btn_LikeUs);
    PressButton(settings->btn_Privacy);
    engine::UrlOpener::SetSystemOpener(nullptr);
    const GameSettings& s = GameSettings::Current();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(SettingsPanel::MailLink("a@b.example", "Coin Pusher Deluxe"),
              "mailto:a@b.example?subject=Coin Pusher Deluxe")
        << "the product name goes into the subject as it stands";
    EXPECT_EQ(opened[0], "mailto:" + s.String("support_email") + "?subject=Coin%20Pusher%20Deluxe")
        << "the device escapes the space for the mail application";
    EXPECT_EQ(opened[1], s.String("social_page_url"));
    EXPECT_EQ(opened[2], s.String("privacy_policy_url"));
    EXPECT_NE(opened[2].find("private_policy.html"), std::string::npos);
    EXPECT_TRUE(OnScreen<SettingsPanel>()) << "links leave the page open";

    // A social address that is no web link is refused, said in the log, and
    // the game goes on.
    const GameSettings shipped = GameSettings::Current();
    auto broken =
        GameSettings::FromText(R"json({"social_page_url": "javascript:alert(1)"})json", nullptr);
    ASSERT_TRUE(broken.ok());
    GameSettings::Install(broken.value());
    opened.clear();
    engine::UrlOpener::SetSystemOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return engine::Status::Ok();
    });
    PressButton(settings->btn_LikeUs);
    engine::UrlOpener::SetSystemOpener(nullptr);
    GameSettings::Install(shipped);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Logged("not an http, https or mailto address", engine::LogLevel::Warning));
    EXPECT_TRUE(OnScreen<SettingsPanel>());
}

TEST_F(MenuPagesTest, BoostWithExactlyItsPriceLeavesNoCashAndTakesEffect) {
    struct Case {
        engine::Ref<engine::ui::Button> BoostPanel::*button;
        int price;
    };
    const Case cases[] = {{&BoostPanel::widenboxBtn, 10},
                          {&BoostPanel::wallBtn, 4},
                          {&BoostPanel::pushattackBtn, 3},
                          {&BoostPanel::coinshowerBtn, 2},
                          {&BoostPanel::powerupBtn, 4}};
    // Coins an earlier boost pushed over the edge may level the player up; a
    // player closes that page before going on.
    auto closeLevelUp = [] {
        if (OnScreen<LevelUpPanel>())
            arcade::ViewMgr::HideViewPage<LevelUpPanel>();
    };
    for (const Case& c : cases) {
        // A level-up that comes while the page opens puts it away; a player
        // closes it and presses the button again.
        BoostPanel* boost = nullptr;
        for (int tries = 0; tries < 3 && !(boost && boost->IsOnScreen()); ++tries) {
            closeLevelUp();
            Seconds(0.6);
            PressButton(Hud()->btn_Boost);
            Seconds(0.6);
            boost = dynamic_cast<BoostPanel*>(arcade::ViewMgr::Find("Vo_BoostPanel"));
        }
        ASSERT_NE(boost, nullptr);
        ASSERT_TRUE(boost->IsOnScreen());
        SetCash(static_cast<float>(c.price));
        const int bombs = mgr->Info->BombCount + mgr->Info->HammerCount + mgr->Info->ShakeCount;
        closeLevelUp();
        PressButton(boost->*c.button);
        EXPECT_EQ(Hud()->CashText->text(), "0.00") << "price " << c.price;
        EXPECT_FALSE(boost->IsOnScreen()) << "a paid boost closes the page";
        EXPECT_FALSE(OnScreen<CashBankruptPanel>());
        if (c.button == &BoostPanel::powerupBtn) {
            EXPECT_EQ(mgr->Info->BombCount + mgr->Info->HammerCount + mgr->Info->ShakeCount,
                      bombs + 1);
            EXPECT_TRUE(mgr->IsReadyProp());
        }
        Seconds(2.5);
    }
}

TEST_F(MenuPagesTest, BoostTheCashCannotCoverOpensTheBankruptPageAndStays) {
    auto* boost = Open<BoostPanel>();
    SetCash(3.99f);
    PressButton(boost->wallBtn);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 3.99f) << "nothing spent";
    Seconds(0.6);
    EXPECT_TRUE(OnScreen<CashBankruptPanel>());
    EXPECT_TRUE(boost->IsOnScreen()) << "the boost page stays under it";
    auto* broke = dynamic_cast<CashBankruptPanel*>(arcade::ViewMgr::Find("Vo_CashBankruptPanel"));
    PressButton(broke->btn_Close);
    Seconds(0.6);
    EXPECT_FALSE(OnScreen<CashBankruptPanel>());
    EXPECT_TRUE(boost->IsOnScreen());
}

TEST_F(MenuPagesTest, ReceiveCashPaysOncePerShowingAndAgainWhenReopened) {
    SetCash(1.5f);
    for (int showing = 1; showing <= 2; ++showing) {
        ReceiveCashPanel* page = ReceiveCashPanel::Open(CashBankruptPanel::kVideoCash);
        Seconds(0.6);
        EXPECT_EQ(page->amount->text(), "You've received 4 CASH ");
        PressButton(page->btn_Double);
        PressButton(page->btn_Double);
        EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 1.5f + 4.f * static_cast<float>(showing))
            << "showing " << showing;
        Seconds(1.6);
        EXPECT_FALSE(page->gameObject()->activeInHierarchy());
        EXPECT_EQ(page->CashText->text(), HudPanel::FormatCash(mgr->Info->CashAmount));
    }
    EXPECT_EQ(Hud()->CashText->text(), "9.50");
}

TEST_F(MenuPagesTest, BackClosesTheTopPageAndOnTheBareBoardOpensTheSettings) {
    OfferBubbleView::CreateInScene();
    Back();
    EXPECT_TRUE(OnScreen<SettingsPanel>()) << "bare board: settings";
    Seconds(0.6);
    auto* settings =
        dynamic_cast<SettingsPanel*>(arcade::ViewMgr::Find("Vo_RevuVararSettingPanel"));
    PressButton(settings->btn_Sound);
    Seconds(0.6);
    Back();
    EXPECT_FALSE(OnScreen<arcade::PausePanel>()) << "the top page closes first";
    EXPECT_TRUE(OnScreen<SettingsPanel>());
    Seconds(0.6);
    Back();
    EXPECT_FALSE(OnScreen<SettingsPanel>());
    Seconds(0.6);
    EXPECT_TRUE(Hud()->IsOnScreen()) << "the HUD never closes";

    Open<JackpotInfoPanel>();
    Back();
    EXPECT_FALSE(OnScreen<JackpotInfoPanel>());
    EXPECT_FALSE(OnScreen<SettingsPanel>()) << "one press, one page";

    // A reward page is closed the way its only control closes it: paid.
    Seconds(0.6);
    const int coins = mgr->Info->CoinAmount;
    arcade::ViewMgr::ShowViewPage<ReceiveCoinPanel>()->SetCoinCount(20, MeterSource::Videos);
    Seconds(0.6);
    Back();
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 20);
}

TEST_F(MenuPagesTest, OfferBubbleShowsEveryFifteenSecondsAndTakingOneRestartsTheWait) {
    OfferBubbleView* looper = OfferBubbleView::CreateInScene();
    ASSERT_NE(looper, nullptr);
    EXPECT_EQ(arcade::ViewMgr::GetViewPage<OfferBubbleView>(), looper)
        << "the scene's bubble is the page";
    Seconds(14.8);
    EXPECT_FALSE(looper->IsOpen());
    Seconds(0.4);
    ASSERT_TRUE(looper->IsOpen());
    Seconds(15.6);
    EXPECT_FALSE(looper->IsOpen()) << "an offer stays 15 s and slides out";
    Seconds(14.8);
    ASSERT_TRUE(looper->IsOpen());

    const int coins = mgr->Info->CoinAmount;
    looper->OnClick(0, MeterSource::Videos);
    EXPECT_FALSE(looper->IsOpen());
    auto* receive = dynamic_cast<ReceiveCoinPanel*>(arcade::ViewMgr::Find("Vo_ReceiveCoinPanel"));
    ASSERT_NE(receive, nullptr);
    EXPECT_TRUE(receive->IsOnScreen());
    EXPECT_EQ(receive->Count(), OfferBubbleView::kOfferCoins);
    PressButton(receive->btn_Double);
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 20);
    Seconds(14.5);
    EXPECT_FALSE(looper->IsOpen());
    Seconds(0.7);
    EXPECT_TRUE(looper->IsOpen()) << "the next offer comes 15 s after the one taken";
}

TEST_F(MenuPagesTest, PricedOfferTheCashCannotCoverBecomesAVideoOffer) {
    OfferBubbleView* looper = OfferBubbleView::CreateInScene();
    int three = -1;
    for (size_t i = 0; i < BubbleOffers::Offers().size(); ++i)
        if (BubbleOffers::Offers()[i].cash == 3)
            three = static_cast<int>(i);
    ASSERT_GE(three, 0) << "an offer priced 3";
    engine::GameObject* button = looper->Activity[three]->gameObject();
    const struct {
        float cash;
        bool video;
    } cases[] = {{2.5f, true}, {3.f, false}, {40.f, false}};
    for (const auto& c : cases) {
        SetCash(c.cash);
        looper->ShowOffer(three);
        EXPECT_EQ(looper->Cash(), 3);
        EXPECT_EQ(looper->IsAd(), c.video) << c.cash;
        EXPECT_EQ(button->transform()->Find("cash")->gameObject()->activeSelf(), !c.video);
        EXPECT_EQ(button->transform()->Find("ad")->gameObject()->activeSelf(), c.video);
    }
    // Paid with cash: the price is spent and the piece goes on the tray.
    SetCash(3.f);
    looper->ShowOffer(three);
    Seconds(0.6);
    PressButton(looper->Activity[three]);
    EXPECT_EQ(Hud()->CashText->text(), "0.00");
    EXPECT_FALSE(looper->IsOpen());
}

TEST_F(MenuPagesTest, PrizeOfferFollowsThePuzzleStageAndLevel) {
    struct Case {
        int stagesDone;
        int level;
        bool prizeSeen;
    };
    const Case cases[] = {{0, 5, false}, {4, 5, false}, {0, 6, true}, {10, 1, true}};
    for (const Case& c : cases) {
        MarkPuzzleStages(c.stagesDone);
        bool prize = false, fallback = false;
        for (int i = 0; i < 3000; ++i) {
            const int offer = BubbleOffers::Draw(c.level);
            ASSERT_GE(offer, 0);
            ASSERT_LT(offer, static_cast<int>(BubbleOffers::Offers().size()));
            prize |= offer == OfferBubbleView::kPrizeOffer;
            fallback |= offer == OfferBubbleView::kPrizeFallback;
        }
        EXPECT_EQ(prize, c.prizeSeen) << "stages " << c.stagesDone << " level " << c.level;
        EXPECT_TRUE(fallback);
    }
}
