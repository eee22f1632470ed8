#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "screens/PageFixture.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/shop/ShopPanel.h"

namespace {

using engine::DateTime;

class ShopTest : public PageFixture {
protected:
    ShopPanel* Shop() { return Page<ShopPanel>(); }
    bool Dot() { return Active(Hud()->ShopBtnpoint); }
    // Moves the wall clock and lets the shop tick.
    void At(DateTime t) {
        now = t;
        Seconds(1.05);
    }
    ShopPanel* Open() {
        PressButton(Hud()->btn_ShopBtn);
        Seconds(0.6);
        return Shop();
    }
};

TEST_F(ShopTest, ANewRecordsGiftIsReadyAtTheFirstTickAndLightsTheHudDot) {
    StartPlaying();
    ShopPanel* shop = Shop();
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
    for (auto b : {&HudPanel::btn_ShopBtn, &HudPanel::btn_CoinOpen, &HudPanel::btn_CashOpen}) {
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
    for (const Case c :
         {Case{900, "15:00"}, Case{307, "05:07"}, Case{545, "09:05"}, Case{0.2, "00:01"},
          Case{0, "00:00"}, Case{-5, "00:00"}, Case{3599, "59:59"}})
        EXPECT_EQ(ShopPanel::FormatLeft(DateTime::TimeSpan::FromSeconds(c.seconds)), c.text)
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

// The won prop is shown, not just counted: its icon flies from the offer
// into its slot of the stock, whose count then reads one more, and only then
// does the shop close.
TEST_F(ShopTest, TheFreePropVideoShowsTheWonPropFlyingIntoItsCountThenClosesTheShop) {
    StartPlaying();
    auto* shop = Open();
    auto stock = [this] {
        return std::vector<int>{mgr->Info->BombCount, mgr->Info->HammerCount,
                                mgr->Info->ShakeCount};
    };
    const std::vector<int> before = stock();
    Presenter().SkipNext(0.1f);
    PressButton(shop->btn_FreeProp);
    WatchVideo();
    EXPECT_EQ(stock(), before) << "a skipped video grants nothing";
    EXPECT_TRUE(Shown(shop));

    PressButton(shop->btn_FreeProp);
    int frames = 0;
    for (; frames < 600 && stock() == before; ++frames)
        Frames(1);
    ASSERT_NE(stock(), before) << "the video paid";
    int won = -1;
    for (int i = 0; i < 3; ++i)
        if (stock()[i] == before[i] + 1)
            won = i;
    ASSERT_GE(won, 0) << "one more of one prop";
    const engine::Ref<engine::ui::Text>* counts[] = {&shop->BombCount, &shop->HammerCount,
                                                     &shop->ShakeCount};
    engine::ui::Text* count = counts[won]->Get();
    EXPECT_TRUE(Shown(shop)) << "the shop stays while the prop flies";
    engine::Transform* flight = shop->transform()->Find(ShopPanel::kPropFlight);
    ASSERT_NE(flight, nullptr) << "a flight shows what was won";
    EXPECT_TRUE(flight->gameObject()->activeInHierarchy());
    EXPECT_EQ(count->text(), "X" + std::to_string(before[won])) << "counted on landing";
    // It heads for the won prop's slot.
    const glm::vec2 target = count->rectTransform()->parentRect()->ScreenRect().center();
    const float startGap =
        glm::length(engine::ui::UIRect::Of(*flight->gameObject())->ScreenRect().center() - target);
    Seconds(ShopPanel::kPropFlightDelay + ShopPanel::kPropFlightSeconds * 0.8);
    ASSERT_NE(shop->transform()->Find(ShopPanel::kPropFlight), nullptr);
    EXPECT_LT(
        glm::length(engine::ui::UIRect::Of(*flight->gameObject())->ScreenRect().center() - target),
        startGap * 0.5f);

    Seconds(ShopPanel::kPropFlightSeconds * 0.2 + 0.1);
    EXPECT_EQ(shop->transform()->Find(ShopPanel::kPropFlight), nullptr) << "landed";
    EXPECT_EQ(count->text(), "X" + std::to_string(before[won] + 1));
    EXPECT_TRUE(Shown(shop)) << "the new count is seen before the shop goes";
    Seconds(ShopPanel::kPropHideDelay + 0.1);
    EXPECT_FALSE(Shown(shop));
}

// Closed by the player while the prop flies and opened again, the shop shows
// the new stock and is not closed by the earlier flight.
TEST_F(ShopTest, AShopReopenedDuringAPropFlightStaysOpen) {
    StartPlaying();
    auto* shop = Open();
    const int total = mgr->Info->BombCount + mgr->Info->HammerCount + mgr->Info->ShakeCount;
    PressButton(shop->btn_FreeProp);
    for (int frames = 0;
         frames < 600 &&
         mgr->Info->BombCount + mgr->Info->HammerCount + mgr->Info->ShakeCount == total;
         ++frames)
        Frames(1);
    PressButton(shop->btn_Close);
    Seconds(0.6);
    shop = Open();
    Seconds(ShopPanel::kPropFlightDelay + ShopPanel::kPropFlightSeconds +
            ShopPanel::kPropHideDelay + 0.5);
    EXPECT_TRUE(Shown(shop));
    EXPECT_EQ(shop->HammerCount->text(), "X" + std::to_string(mgr->Info->HammerCount));
    EXPECT_EQ(shop->BombCount->text(), "X" + std::to_string(mgr->Info->BombCount));
}

TEST_F(ShopTest, TheFreeCoinsVideoOpensTheReceivePageWithTwenty) {
    StartPlaying();
    auto* shop = Open();
    PressButton(shop->btn_FreeCoin);
    WatchVideo();
    auto* receive = Page<ReceiveCoinPanel>();
    ASSERT_TRUE(Shown(receive));
    EXPECT_EQ(receive->Count(), 20);
}

TEST_F(ShopTest, TheFreeCashVideoOpensTheReceivePageWithFourAndASkippedOneNothing) {
    StartPlaying();
    auto* shop = Open();
    auto* receive = Page<ReceiveCashPanel>();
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
