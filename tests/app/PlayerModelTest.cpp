#include "app/PlayerModel.h"

#include <gtest/gtest.h>

#include "screens/PageFixture.h"

namespace {

// The real game, played by the player model through the input path.
class PlayerModelTest : public PageFixture {
protected:
    void Start(int coins, int bombs = 0) {
        GameSave info;
        info.CoinAmount = coins;
        info.GuideIndex = 5;
        info.BombCount = bombs;
        info.Save();
        player = PlayerModel(5);
        loop->AddStep(engine::FramePhase::Input, [this] { player.Step(); });
        StartPlaying();
        Hud()->FirstEnterTip->SetActive(false);
    }
    int Coins() const { return mgr->Info->CoinAmount; }

    PlayerModel player{5};
};

TEST_F(PlayerModelTest, StopsTappingAtZeroCoinsAndGoesOnWhenACoinRegenerates) {
    Start(6);
    // Nothing on the tray to win back: the coins run out for good.
    ClearBoard();
    // Negative values mean "not seen yet".
    double zeroSince = -1.0;
    int tapsAtZero = -1;
    bool regenerated = false;
    int tapsAfter = -1;
    const double end = engine::Time::GameTime() + 120.0;
    while (engine::Time::GameTime() < end && tapsAfter < 0) {
        Frames(1);
        // The loop passes through three states: coins left, out of coins with the tap count held
        // still, and coins back, which lasts until the first new tap ends it.
        if (Coins() == 0 && player.OutOfCoins()) {
            if (tapsAtZero < 0) {
                zeroSince = engine::Time::GameTime();
                tapsAtZero = player.Taps();
            }
            ASSERT_EQ(player.Taps(), tapsAtZero) << "tapped with no coins";
        } else if (tapsAtZero >= 0) {
            regenerated = true;
            if (player.Taps() > tapsAtZero)
                tapsAfter = player.Taps();
        }
    }
    ASSERT_GE(tapsAtZero, 6) << "never ran out";
    ASSERT_TRUE(player.RanOutAt().has_value());
    // The model has its own clock, so the moment is counted back: with that clock at 50 and 20
    // seconds of game time since zero, RanOutAt should be near 30.
    EXPECT_NEAR(*player.RanOutAt(), player.Clock() - (engine::Time::GameTime() - zeroSince), 0.5);
    EXPECT_TRUE(regenerated) << "no coin regenerated in two minutes";
    EXPECT_EQ(tapsAfter, tapsAtZero + 1) << "the regenerated coin was not played";
    EXPECT_FALSE(Active(Hud()->OutOfCoinTip)) << "a tap was refused for want of coins";
}

TEST_F(PlayerModelTest, TapsInSpellsWithBreaksAndNeverDuringOne) {
    Start(2000);
    int breaks = 0;
    int tapsOnBreak = 0;
    bool wasOnBreak = false;
    int taps = player.Taps();
    // Time enough for two spells and their breaks whatever their lengths.
    const double span = 2 * (PlayerModel::kSpellMax + PlayerModel::kBreakMax);
    for (double t = 0.0; t < span; t += dt) {
        Frames(1);
        if (player.OnBreak()) {
            // Adds one just on the frame a break begins; a break lasting many frames counts once.
            breaks += !wasOnBreak;
            tapsOnBreak += player.Taps() - taps;
        }
        wasOnBreak = player.OnBreak();
        taps = player.Taps();
    }
    EXPECT_GE(breaks, 2);
    EXPECT_EQ(tapsOnBreak, 0);
    // About one tap an interval in between, less the breaks and the pages.
    EXPECT_GT(player.Taps(), 0.5 * span / PlayerModel::kTapInterval);
    EXPECT_LT(player.Taps(), span / PlayerModel::kTapInterval);
}

TEST_F(PlayerModelTest, FiresAReadyPropOnlyWhenTheTrayHoldsEnoughPieces) {
    struct Case {
        bool emptyTray;
        bool fired;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        // Each case needs a new game. The runner's own SetUp and TearDown enclose the loop, so the
        // calls stay paired.
        TearDown();
        SetUp();
        Start(500, 3);
        if (c.emptyTray)
            ClearBoard();
        ASSERT_EQ(c.emptyTray, Pieces() < PlayerModel::kUsefulPieces) << "the board's layout moved";
        // Ten taps charge the prop; too few to fill an empty tray meanwhile.
        Seconds(9.0);
        EXPECT_EQ(player.PropsFired() > 0, c.fired) << "empty tray " << c.emptyTray;
        EXPECT_EQ(mgr->Info->BombCount < 3, c.fired) << "empty tray " << c.emptyTray;
    }
}

}  // namespace
