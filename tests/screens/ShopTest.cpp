/*
 * Drives the shop page through real button presses on the HUD and checks the timed gift, its
 * countdown and the rewards that follow a video. Each test starts play, opens the shop, and then
 * either moves the wall clock held in `now` or watches an ad before reading the page's labels and
 * the saved balances in `mgr->Info`. The wall clock stands still while `Seconds` runs frames, so a
 * test must set `now` itself to make the gift's wait pass.
 */
#include <string>

#include "screens/PageFixture.h"
#include "screens/popups/Vo_ReceiveCashPanel.h"
#include "screens/popups/Vo_ReceiveCoinPanel.h"
#include "screens/shop/Vo_ShopPanel.h"

namespace {

using engine::DateTime;

class ShopTest : public PageFixture {
protected:
    Vo_ShopPanel* Shop() { return Page<Vo_ShopPanel>(); }
    bool Dot() { return Active(Hud()->ShopBtnpoint); }
    // Moves the wall clock and lets the shop tick.
    void At(DateTime t) {
        // The new time has to be in place before the frames run, because the label, ring and dot
        // checked afterwards follow from a tick that reads it. The wait is just over a second.
        now = t;
        Seconds(1.05);
    }
    // The pointer is looked up after the press and a 0.6 second wait, so callers get the page as
    // it stands once opened. It is not checked for null here.
    Vo_ShopPanel* Open() {
        PressButton(Hud()->btn_ShopBtn);
        Seconds(0.6);
        return Shop();
    }
};

TEST_F(ShopTest, ANewRecordsGiftIsReadyAtTheFirstTickAndLightsTheHudDot) {
    StartPlaying();
    Vo_ShopPanel* shop = Shop();
    ASSERT_NE(shop, nullptr) << "created by the first counter refresh";
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_TRUE(shop->IsReady());
    EXPECT_TRUE(Dot());
    EXPECT_EQ(shop->CollectTime->text(), "COLLECT");
    EXPECT_TRUE(shop->btn_Collect->IsInteractable());
}

TEST_F(ShopTest, EveryBalanceButtonOfTheHudOpensTheShopWithTheStock) {
    StartPlaying();
    mgr->Info->HammerCount = 3;
    // Pointers to members let one loop body press three different buttons. The shop is closed at
    // the end of each pass, so the next button has to open it again.
    for (auto b : {&Vo_MainUIPanel::btn_ShopBtn, &Vo_MainUIPanel::btn_CoinOpen,
                   &Vo_MainUIPanel::btn_CashOpen}) {
        PressButton(Hud()->*b);
        Seconds(0.6);
        ASSERT_TRUE(Shown(Shop()));
        EXPECT_TRUE(Shop()->IsShowInt());
        EXPECT_EQ(Shop()->HammerCount->text(), "X3");
        EXPECT_EQ(Shop()->BombCount->text(), "X" + std::to_string(mgr->Info->BombCount));
        EXPECT_EQ(Shop()->CoinAmountTxt->text(), std::to_string(mgr->Info->CoinAmount));
        PressButton(Shop()->btn_Close);
        Seconds(0.6);
        EXPECT_FALSE(Shop()->gameObject()->activeSelf());
    }
}

TEST_F(ShopTest, TheGiftPaysThirtyAndCountsFifteenMinutesDown) {
    now = DateTime::FromLocal(2026, 12, 23, 12, 0, 0);
    StartPlaying();
    auto* shop = Open();
    const int coins = mgr->Info->CoinAmount;
    // Taken before the press, and still equal to the time of the press because `now` does not move
    // with the frames. That allows the exact comparison with the saved time below.
    const DateTime collectedAt = now;
    PressButton(shop->btn_Collect);
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 30) << "credited at once";
    EXPECT_FALSE(shop->btn_Collect->IsInteractable());
    EXPECT_EQ(mgr->Info->CollectTime, collectedAt.AddMinutes(15));
    Seconds(1.05);
    EXPECT_EQ(shop->CollectTime->text(), "15:00");
    EXPECT_FALSE(shop->IsReady());
    EXPECT_FALSE(Dot());
    EXPECT_NEAR(shop->wheelslider->fillAmount(), 0.f, 1e-3f);

    // One reading of the countdown: the seconds since the collect, the label, and the filled share
    // of the ring.
    struct Tick {
        int secondsAfter;
        const char* text;
        float ring;
    };
    // The ring shows the elapsed share of 900 seconds. At 593 seconds, 307 are left, which is 5 *
    // 60 + 7, so the label is "05:07" and the ring 1 - 307/900, about 0.659. The steps at 899 and
    // 900 pin the exact second of readiness, and 3600 shows that the ring stays full.
    for (const Tick t : {Tick{1, "14:59", 1.f / 900.f}, Tick{593, "05:07", 1.f - 307.f / 900.f},
                         Tick{899, "00:01", 899.f / 900.f}, Tick{900, "COLLECT", 1.f},
                         Tick{3600, "COLLECT", 1.f}}) {
        At(collectedAt.AddSeconds(t.secondsAfter));
        EXPECT_EQ(shop->CollectTime->text(), t.text) << t.secondsAfter;
        EXPECT_NEAR(shop->wheelslider->fillAmount(), t.ring, 1e-3f) << t.secondsAfter;
        EXPECT_EQ(Dot(), t.secondsAfter >= 900) << t.secondsAfter;
        EXPECT_EQ(shop->btn_Collect->IsInteractable(), t.secondsAfter >= 900);
    }
    EXPECT_TRUE(shop->_collectTimeAnim->IsPlaying()) << "the ready label rocks";
}

TEST_F(ShopTest, TheGiftFormatsWholeSecondsRoundedUp) {
    struct Case {
        double seconds;
        const char* text;
    };
    // A fraction counts as a whole second, so 0.2 gives "00:01" and "00:00" is left for zero.
    // Negative spans also give "00:00".
    for (const Case c :
         {Case{900, "15:00"}, Case{307, "05:07"}, Case{545, "09:05"}, Case{0.2, "00:01"},
          Case{0, "00:00"}, Case{-5, "00:00"}, Case{3599, "59:59"}})
        EXPECT_EQ(Vo_ShopPanel::FormatLeft(DateTime::TimeSpan::FromSeconds(c.seconds)), c.text)
            << c.seconds;
}

struct ClockCase {
    const char* name;
    double collectShiftHours;  // the clock when collecting, off the true time
    double laterShiftHours;    // the clock a little later
};

class ShopClockTest : public ShopTest, public ::testing::WithParamInterface<ClockCase> {};

// A clock moved back after a collect (or forward for one and back again)
// would hold the gift for as long as the jump; the wait never exceeds its
// fifteen minutes.
TEST_P(ShopClockTest, AClockSetBackNeverHoldsTheGiftBeyondFifteenMinutes) {
    const ClockCase& c = GetParam();
    const DateTime truth = DateTime::FromLocal(2026, 12, 23, 12, 0, 0);
    now = truth.AddHours(c.collectShiftHours);
    StartPlaying();
    auto* shop = Open();
    PressButton(shop->btn_Collect);
    // In the first case the deadline is 12:15 and the clock now says 11:00, leaving 75 minutes.
    // The page must cut this to 15, so the label reads "15:00" and the saved deadline is at most
    // 11:15.
    At(truth.AddHours(c.laterShiftHours));
    EXPECT_EQ(shop->CollectTime->text(), "15:00");
    EXPECT_TRUE(Logged("the clock went back", engine::LogLevel::Warning));
    EXPECT_LE(mgr->Info->CollectTime, now.AddMinutes(15)) << "saved as capped";
    // The argument is computed from the old `now` before `At` replaces it, so this lands exactly
    // fifteen minutes after the set-back time.
    At(now.AddMinutes(15));
    EXPECT_TRUE(shop->IsReady());
    EXPECT_TRUE(Dot());
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Clocks, ShopClockTest,
                         ::testing::Values(ClockCase{"BackAnHourAfter", 0.0, -1.0},
                                           ClockCase{"AheadADayThenBack", 24.0, 0.0},
                                           ClockCase{"AheadAYearThenBack", 24.0 * 365, 0.0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ShopTest, TheFreePropVideoAddsOneOfTheThreeAndClosesTheShop) {
    StartPlaying();
    auto* shop = Open();
    // The sum of the three counts is compared because the test does not fix which prop is granted.
    const int before = mgr->Info->BombCount + mgr->Info->HammerCount + mgr->Info->ShakeCount;
    Presenter().SkipNext(0.1f);
    PressButton(shop->btn_FreeProp);
    WatchVideo();
    EXPECT_EQ(mgr->Info->BombCount + mgr->Info->HammerCount + mgr->Info->ShakeCount, before)
        << "a skipped video grants nothing";
    EXPECT_TRUE(Shown(shop));
    PressButton(shop->btn_FreeProp);
    WatchVideo();
    EXPECT_EQ(mgr->Info->BombCount + mgr->Info->HammerCount + mgr->Info->ShakeCount, before + 1);
    EXPECT_FALSE(Shown(shop));
}

TEST_F(ShopTest, TheFreeCoinsVideoOpensTheReceivePageWithTwenty) {
    StartPlaying();
    auto* shop = Open();
    PressButton(shop->btn_FreeCoin);
    WatchVideo();
    auto* receive = Page<Vo_ReceiveCoinPanel>();
    ASSERT_TRUE(Shown(receive));
    EXPECT_EQ(receive->Count(), 20);
}

TEST_F(ShopTest, TheFreeCashVideoOpensTheReceivePageWithFourAndASkippedOneNothing) {
    StartPlaying();
    auto* shop = Open();
    // Looked up once and used for both videos, the skipped one and the finished one.
    auto* receive = Page<Vo_ReceiveCashPanel>();
    Presenter().SkipNext(0.1f);
    PressButton(shop->btn_FreeCash);
    WatchVideo();
    EXPECT_FALSE(Shown(receive));
    PressButton(shop->btn_FreeCash);
    WatchVideo();
    ASSERT_TRUE(Shown(receive));
    EXPECT_EQ(receive->Count(), 4);
}

}  // namespace
