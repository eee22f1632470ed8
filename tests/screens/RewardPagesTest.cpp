#include <string>

#include "engine/ui/Image.h"
#include "framework/PoolMgr.h"
#include "game/board/BoardSlotMachine.h"
#include "game/board/PusherPlate.h"
#include "game/state/LevelCurve.h"
#include "screens/PageFixture.h"
#include "screens/popups/FreePropPanel.h"
#include "screens/popups/LevelUpPanel.h"
#include "screens/popups/OfflineBonusPanel.h"
#include "screens/popups/SlotAgainPanel.h"

namespace {

// One absence: the balance and time away that go in, then whether the offer opens and how much it
// holds. When opens is false the test returns early, so stored goes unchecked.
struct OfflineCase {
    const char* name;
    int coins;
    double secondsAway;
    bool opens;
    int stored;
};

class OfflineCoinsTest : public PageFixture, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineCoinsTest, ComingBackOffersOneCoinPerFiveMinutesUpToSixty) {
    const OfflineCase& c = GetParam();
    SeedRecord(c.coins, c.secondsAway);
    StartPlaying();
    auto* page = Page<OfflineBonusPanel>();
    ASSERT_EQ(Shown(page), c.opens);
    if (!c.opens)
        return;
    EXPECT_EQ(page->Coin(), c.stored);
    EXPECT_EQ(page->maxTxt->text(), std::to_string(c.stored));
    EXPECT_EQ(page->text->text(), "Nimsy has stored <color=#ffff4c>" + std::to_string(c.stored) +
                                      "</color> coins for you while you were away.");
    const int before = mgr->Info->CoinAmount;
    PressButton(page->btn_Close);
    EXPECT_TRUE(page->IsShowInt());
    Seconds(2.5);
    EXPECT_EQ(mgr->Info->CoinAmount, before + c.stored) << "each chip credits on landing";
    EXPECT_FALSE(page->gameObject()->activeSelf());
}

// The stored amount is the smaller of the whole five-minute steps and the room left below 60. 63
// minutes make 12 steps, but a balance of 50 leaves room for only 10; 180 minutes with no coins
// give the full 36. A result of 0 opens nothing, as at 4:59 or with 60 coins held. The case names
// become test names, so gtest needs them unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Away, OfflineCoinsTest,
                         ::testing::Values(OfflineCase{"FourMinutes59", 50, 4 * 60 + 59, false, 0},
                                           OfflineCase{"SixtyThreeMinutesWith50", 50, 63 * 60, true,
                                                       10},
                                           OfflineCase{"ThreeHoursWith0", 0, 3 * 3600, true, 36},
                                           OfflineCase{"SixtyCoinsAlready", 60, 3 * 3600, false, 0},
                                           OfflineCase{"ExactlyFiveMinutes", 10, 5 * 60, true, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StoredCoinsTest, TruncatesTheMinutesAndNeverGoesNegative) {
    EXPECT_EQ(OfflineBonusPanel::StoredCoins(9.99, 0), 1);
    EXPECT_EQ(OfflineBonusPanel::StoredCoins(-30.0, 0), 0) << "a clock set back";
    EXPECT_EQ(OfflineBonusPanel::StoredCoins(600.0, 75), 0) << "a balance above 60";
    EXPECT_EQ(OfflineBonusPanel::StoredCoins(1e300, 0), 60);
}

TEST_F(PageFixture, TheOfflineVideoPaysTwiceAndASkippedOnePaysNothing) {
    SeedRecord(50, 63 * 60);
    StartPlaying();
    auto* page = Page<OfflineBonusPanel>();
    ASSERT_TRUE(Shown(page));
    Presenter().SkipNext(0.1f);
    PressButton(page->btn_Video);
    WatchVideo();
    EXPECT_EQ(mgr->Info->CoinAmount, 50);
    EXPECT_TRUE(Shown(page)) << "the plain collect is still there";
    PressButton(page->btn_Video);
    EXPECT_FALSE(page->IsShowInt());
    WatchVideo();
    Seconds(2.0);
    EXPECT_EQ(mgr->Info->CoinAmount, 70);
    EXPECT_FALSE(page->gameObject()->activeSelf());
}

struct LevelCase {
    int level;
    bool pushes;
};

class LevelUpPushTest : public PageFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelUpPushTest, CollectingPushesTheBoardOnSomeLevelsAndLaysFreshCoins) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(LevelUpPanel::PushesAt(c.level), c.pushes);
    StartPlaying();
    auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
    ASSERT_NE(pusher, nullptr);
    mgr->Info->Level = c.level - 1;
    mgr->Info->Xp = 0.f;
    mgr->AddXP(LevelCurve::instance().GetTager(c.level - 1));
    auto* page = Page<LevelUpPanel>();
    ASSERT_TRUE(Shown(page));
    const int bonus = LevelCurve::instance().GetLevelUpCoin(c.level);
    EXPECT_EQ(page->LevelText->text(), std::to_string(c.level));
    EXPECT_EQ(page->CoinText->text(), std::to_string(bonus) + " COINS");
    Seconds(0.6);
    const int coins = mgr->Info->CoinAmount;

    PressButton(page->btn_Collect);
    EXPECT_EQ(pusher->GetIsPushAll(), c.pushes);
    Seconds(LevelUpPanel::kSecondPushDelay + 0.05);
    EXPECT_EQ(PusherPlate::IsCoinMask, c.pushes);
    EXPECT_EQ(pusher->GetIsPushAll(), c.pushes);
    // The second push's stroke ends 0.3 s + two half strokes after the press.
    Seconds(2 * pusher->HalfStrokeTime() - 0.15);
    const int before = Pieces();
    Seconds(0.3);
    EXPECT_FALSE(PusherPlate::IsCoinMask) << "the stroke's end lays the coins and clears it";
    Seconds(2.0);  // the layouts lay their rows 0.2 s apart
    if (c.pushes)
        EXPECT_GE(Pieces() - before, 25) << "a fresh layer and a formation";
    else
        EXPECT_LT(Pieces() - before, 10);
    EXPECT_GE(mgr->Info->CoinAmount, coins + bonus);
    EXPECT_FALSE(page->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelUpPushTest,
                         ::testing::Values(LevelCase{18, true}, LevelCase{19, false},
                                           LevelCase{20, false}, LevelCase{21, true}),
                         [](const auto& p) { return std::to_string(p.param.level); });

TEST_F(PageFixture, TheLevelUpVideoSwitchDoublesTheBonus) {
    StartPlaying();
    mgr->Info->Level = 1;
    mgr->AddXP(LevelCurve::instance().GetTager(1));
    auto* page = Page<LevelUpPanel>();
    ASSERT_TRUE(Shown(page));
    EXPECT_FALSE(page->Video->isOn()) << "a plain collect unless the player asks for the video";
    Seconds(0.6);
    const int coins = mgr->Info->CoinAmount;
    Press(PointOf(page->btn_Collect.Get()) + glm::vec2(0.f, -190.f));
    ASSERT_TRUE(page->Video->isOn()) << "the switch row sits above the collect button";
    PressButton(page->btn_Collect);
    WatchVideo();
    Seconds(2.0);
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 2 * 24);
    EXPECT_FALSE(page->gameObject()->activeSelf());
}

// A switch set at one level-up is not carried to the next: the later COLLECT
// pays plainly and plays no video the player did not ask for.
TEST_F(PageFixture, TheLevelUpVideoSwitchStartsOffAtEveryShowing) {
    StartPlaying();
    mgr->Info->Level = 1;
    mgr->AddXP(LevelCurve::instance().GetTager(1));
    auto* page = Page<LevelUpPanel>();
    ASSERT_TRUE(Shown(page));
    Seconds(0.6);
    Press(PointOf(page->btn_Collect.Get()) + glm::vec2(0.f, -190.f));
    ASSERT_TRUE(page->Video->isOn());
    PressButton(page->btn_Collect);
    WatchVideo();
    Seconds(2.0);
    ASSERT_FALSE(page->gameObject()->activeSelf());

    auto levelUpCoins = [this] {
        return mgr->Info->Meter().AllTime().Gained(MeterSource::LevelUp);
    };
    ASSERT_EQ(levelUpCoins(), 2 * 24) << "the first level-up was doubled";
    mgr->AddXP(LevelCurve::instance().GetTager(2));
    ASSERT_TRUE(Shown(page));
    EXPECT_FALSE(page->Video->isOn()) << "off again at the next level-up";
    Seconds(0.6);
    PressButton(page->btn_Collect);
    EXPECT_FALSE(Shown(page)) << "a plain collect closes at once, with no video";
    EXPECT_TRUE(page->IsShowInt());
    Seconds(3.0);
    EXPECT_EQ(levelUpCoins(), 2 * 24 + LevelCurve::instance().GetLevelUpCoin(3))
        << "paid once, not doubled";
}

// The switch's box sits in the capsule's end, clear of its play mark and
// label, and is drawn in the page's colours, not as a bare white square.
TEST_F(PageFixture, TheLevelUpVideoSwitchsBoxStandsClearOfItsLabel) {
    StartPlaying();
    mgr->Info->Level = 1;
    mgr->AddXP(LevelCurve::instance().GetTager(1));
    auto* page = Page<LevelUpPanel>();
    ASSERT_TRUE(Shown(page));
    Seconds(0.6);
    engine::Transform* box = page->Video->transform()->Find("Box");
    engine::Transform* label = page->Video->transform()->Find("Label");
    ASSERT_TRUE(box && label);
    const engine::ui::Rect boxRect = engine::ui::UIRect::Of(*box->gameObject())->ScreenRect();
    const engine::ui::Rect labelRect = engine::ui::UIRect::Of(*label->gameObject())->ScreenRect();
    const engine::ui::Rect row = page->Video->rectTransform()->ScreenRect();
    EXPECT_LE(boxRect.xMax(), labelRect.xMin()) << "the box runs under the play mark";
    EXPECT_GE(boxRect.xMin(), row.xMin());
    // What shows of the box while off: no near-white fill on it.
    for (engine::ui::Image* img : box->gameObject()->GetComponentsInChildren<engine::ui::Image>()) {
        if (!img->gameObject()->activeInHierarchy())
            continue;
        const glm::vec4 c = img->color();
        EXPECT_LT(c.r + c.g + c.b, 2.6f) << img->gameObject()->name();
    }
}

TEST_F(PageFixture, ThePropButtonWithNothingReadyOffersAFreePowerUp) {
    StartPlaying();
    mgr->Info->PropProgress = 4;
    PressButton(Hud()->btn_Skill);
    auto* page = Page<FreePropPanel>();
    ASSERT_TRUE(Shown(page));
    EXPECT_EQ(mgr->Info->PropProgress, 4) << "nothing used";
    Seconds(0.6);
    PressButton(page->FreeBtn);
    EXPECT_FALSE(page->canvasGroup()->blocksRaycasts()) << "hidden before the video";
    EXPECT_FALSE(page->IsShowInt());
    WatchVideo();
    EXPECT_EQ(mgr->Info->PropProgress, 0) << "a random prop fired for free";
}

TEST_F(PageFixture, ALosingBoardSpinOffersASpinThatCannotLose) {
    StartPlaying();
    auto* slots = dynamic_cast<BoardSlotMachine*>(
        arcade::PoolMgr::GetPoolPre("Vo_BoardSlots", nullptr, false));
    ASSERT_NE(slots, nullptr);
    SlotAgainPanel* page = nullptr;
    for (int spin = 0; spin < 12 && !Shown(page); ++spin) {
        slots->StartSlots(false);
        Seconds(8.0);
        page = Page<SlotAgainPanel>();
    }
    ASSERT_TRUE(Shown(page)) << "a losing spin opens the offer";
    EXPECT_TRUE(slots->IsSlotAgainDue());
    Seconds(0.6);
    PressButton(page->btn_Claim);
    EXPECT_FALSE(page->IsShowInt());
    WatchVideo();
    EXPECT_FALSE(slots->IsSlotAgainDue()) << "one more spin queued";
    EXPECT_FALSE(page->canvasGroup()->blocksRaycasts());
}

}  // namespace
