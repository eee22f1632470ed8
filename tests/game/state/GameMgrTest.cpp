#include "game/state/GameSession.h"

#include <climits>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "framework/PoolMgr.h"
#include "game/GameStateFixture.h"
#include "game/board/CoinChipAnim.h"
#include "game/state/GameTemplates.h"
#include "services/ads/VAds.h"
#include "services/core/ServicesFacade.h"
#include "support/GameFixture.h"

namespace {

class GameMgrTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        GameTemplates::RegisterAll();
        mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
        Frames(1);  // Start: pools, save record, music
        ASSERT_NE(mgr->Info, nullptr);
    }
    void TearDown() override { GameStateFixture::TearDown(); }
    GameSave& Info() { return *mgr->Info; }
    int StoredCoins() { return Store().HasKey("Game_Key_Info") ? GameSave().CoinAmount : -1; }
    GameSession* mgr = nullptr;
};

TEST_F(GameMgrTest, SpendingChecksTheBalanceSavesAndChargesTheProp) {
    // The balance is 0, so a spend of 1 is refused before anything happens: no charge is added and
    // no record is written.
    EXPECT_FALSE(mgr->AddCoin(-1, {}, MeterSource::Front));
    EXPECT_EQ(Info().PropProgress, 0);
    EXPECT_FALSE(Store().HasKey("Game_Key_Info"));
    Info().CoinAmount = 1;
    EXPECT_TRUE(mgr->AddCoin(-1, {}, MeterSource::Front));
    EXPECT_EQ(Info().CoinAmount, 0);
    EXPECT_EQ(Info().PropProgress, 1);
    EXPECT_EQ(StoredCoins(), 0);
    // A spend of nothing still saves and charges.
    EXPECT_TRUE(mgr->AddCoin(0, {}, MeterSource::Front));
    EXPECT_EQ(Info().PropProgress, 2);
}

TEST_F(GameMgrTest, CoinsRegenerateBelowThirtyAboutEveryTwentyNineSeconds) {
    Info().CoinAmount = 29;
    Seconds(28.5);
    EXPECT_EQ(Info().CoinAmount, 29);
    EXPECT_FALSE(mgr->IsTimeHidden());
    Seconds(1.0);
    EXPECT_EQ(Info().CoinAmount, 30);
    EXPECT_EQ(StoredCoins(), 30);
    // Sixty seconds would be time enough for two more coins at this pace, so staying at 30 shows
    // that regeneration stops there.
    Seconds(60.0);
    EXPECT_EQ(Info().CoinAmount, 30);
    EXPECT_TRUE(mgr->IsTimeHidden());
}

// Ten paid taps fill the charge. With bombs and shakes at 0 the choice falls on index 1, the
// hammers, and PropValue reports their stock of 2. Using the prop takes one hammer, sets the
// progress to 0 even though it had reached 11, and puts the index back to -1.
TEST_F(GameMgrTest, ChargeChoosesTheNextPropInStockAndKeepsTheCursor) {
    Info().BombCount = 0;
    Info().HammerCount = 2;
    Info().ShakeCount = 0;
    // Enough for the eleven spends below; a refused spend would add no charge.
    Info().CoinAmount = 20;
    for (int i = 0; i < 10; ++i)
        mgr->AddCoin(-1, {}, MeterSource::Front);
    EXPECT_TRUE(mgr->IsReadyProp());
    EXPECT_EQ(mgr->PropIndex(), 1);
    EXPECT_EQ(mgr->PropValue(), 2);
    // While ready, taps still charge but choose nothing else.
    mgr->AddCoin(-1, {}, MeterSource::Front);
    EXPECT_EQ(Info().PropProgress, 11);
    EXPECT_EQ(mgr->PropIndex(), 1);

    EXPECT_TRUE(mgr->UseProp(false));
    EXPECT_EQ(Info().HammerCount, 1);
    EXPECT_EQ(Info().PropProgress, 0);
    EXPECT_FALSE(mgr->IsReadyProp());
    EXPECT_EQ(mgr->PropIndex(), -1);
}

TEST_F(GameMgrTest, NoPropInStockStaysReadyWithNothingChosen) {
    Info().BombCount = Info().HammerCount = Info().ShakeCount = 0;
    Info().CoinAmount = 10;
    for (int i = 0; i < 10; ++i)
        mgr->AddCoin(-1, {}, MeterSource::Front);
    EXPECT_TRUE(mgr->IsReadyProp());
    EXPECT_EQ(mgr->PropIndex(), -1);
    // The whole stored text is compared, so a refused use may not save even an unchanged record
    // with a new time in it.
    const std::string before = Store().GetString("Game_Key_Info");
    EXPECT_FALSE(mgr->UseProp(false));
    EXPECT_EQ(Store().GetString("Game_Key_Info"), before);
    // A free prop fires whatever the stock.
    mgr->RanFreeProp();
    EXPECT_EQ(mgr->PropIndex(), -1);
    EXPECT_EQ(Info().PropProgress, 0);
    EXPECT_EQ(Info().BombCount + Info().HammerCount + Info().ShakeCount, 0);
}

// Pauses are counted: two pauses need two resumes before play goes on.
TEST_F(GameMgrTest, PauseNests) {
    mgr->SetGamePause(true);
    mgr->SetGamePause(true);
    mgr->SetGamePause(false);
    EXPECT_TRUE(mgr->IsPause);
    mgr->SetGamePause(false);
    EXPECT_FALSE(mgr->IsPause);
    // An unmatched resume does not leave the counter below zero.
    mgr->SetGamePause(false);
    // Had the extra resume taken the count to -1, this pause would only bring it back to 0 and the
    // game would keep running.
    mgr->SetGamePause(true);
    EXPECT_TRUE(mgr->IsPause);
    mgr->SetGamePause(false);
    EXPECT_FALSE(mgr->IsPause);
    EXPECT_TRUE(Logged("+++++++++++++++++++0", engine::LogLevel::Debug));
}

TEST_F(GameMgrTest, TicketDebitsClampAtZero) {
    Info().ScratchCardCount = 1;
    EXPECT_FALSE(mgr->AddScratchCardCount(-2, {}, false));
    EXPECT_EQ(Info().ScratchCardCount, 0);
    Info().SpinWheelCount = 3;
    EXPECT_TRUE(mgr->AddSpinWheelCount(-2, {}, false));
    EXPECT_EQ(Info().SpinWheelCount, 1);
    EXPECT_TRUE(mgr->AddSpinWheelCount(2, {}, false));
    EXPECT_EQ(Info().SpinWheelCount, 3);
    EXPECT_EQ(GameSave().SpinWheelCount, 3);
}

// A balance at the top stays there: neither a page's credit nor a landing
// coin wraps it to a debt, and the meter counts only what the balance took.
TEST_F(GameMgrTest, CoinCreditsSaturateAtTheTopOfTheBalance) {
    engine::Transform* hud = engine::GameObject::Create("hud")->transform();
    Info().CoinAmount = INT_MAX - 60;
    mgr->AddCoinUI(100, {}, {}, hud, nullptr, MeterSource::Shop);
    EXPECT_EQ(Info().CoinAmount, INT_MAX);
    EXPECT_EQ(Info().Meter().AllTime().Gained(MeterSource::Shop), 60);
    EXPECT_EQ(GameSave().CoinAmount, INT_MAX);

    Info().CoinAmount = INT_MAX - 2;
    mgr->AddCoin(5, {}, MeterSource::Front);
    Seconds(3.0);
    EXPECT_EQ(Info().CoinAmount, INT_MAX);
    EXPECT_EQ(Info().Meter().AllTime().Gained(MeterSource::Front), 2);
    EXPECT_EQ(GameSave().CoinAmount, INT_MAX);
    // Spending from the top works as from anywhere.
    EXPECT_TRUE(mgr->AddCoin(-1, {}, MeterSource::Front));
    EXPECT_EQ(Info().CoinAmount, INT_MAX - 1);
}

// Counts at the top stay there too.
TEST_F(GameMgrTest, PropAndFlipCardCreditsSaturate) {
    Info().HammerCount = INT_MAX - 1;
    Info().FlipCardCount = INT_MAX;
    mgr->AddPropCount(1, 5);
    mgr->AddFlipCardCount(3);
    EXPECT_EQ(Info().HammerCount, INT_MAX);
    EXPECT_EQ(Info().FlipCardCount, INT_MAX);
}

// A stored negative ticket count reads as none (the record is kept aside),
// so tickets won afterwards are all there.
TEST_F(GameMgrTest, AStoredNegativeTicketCountTakesNoWonTickets) {
    ASSERT_TRUE(
        Store()
            .SetString("Game_Key_Info", R"({"Level":3,"ScratchCardCount":-5,"SpinWheelCount":-1})")
            .ok());
    mgr->Info = std::make_unique<GameSave>();
    EXPECT_TRUE(mgr->AddScratchCardCount(1, {}, false));
    EXPECT_TRUE(mgr->AddScratchCardCount(1, {}, false));
    EXPECT_TRUE(mgr->AddSpinWheelCount(1, {}, false));
    EXPECT_EQ(Info().ScratchCardCount, 2);
    EXPECT_EQ(Info().SpinWheelCount, 1);
    EXPECT_EQ(GameSave().ScratchCardCount, 2);
    EXPECT_EQ(Info().Level, 3);
    EXPECT_TRUE(Store().HasKey("Game_Key_Info.unreadable"));
    EXPECT_TRUE(Logged("ScratchCardCount -5 (below 0) read as 0", engine::LogLevel::Warning));
}

// Level 1 needs 31 and level 8 needs 100. Reaching the target exactly is enough: 30 + 1 gives
// level 2, while 50 + 49 stays at level 8 with 99. What goes beyond the target is dropped, so a
// gain of 500 from level 1 still ends at level 2 with 0.
TEST_F(GameMgrTest, ExperienceRaisesTheLevelByAtMostOne) {
    struct Case {
        int level;
        float xp;
        float gain;
        int level2;
        float xp2;
    };
    const Case cases[] = {{1, 30, 1, 2, 0},
                          {1, 0, 50, 2, 0},
                          {1, 0, 500, 2, 0},
                          {8, 50, 49, 8, 99},
                          {8, 50, 50, 9, 0}};
    for (const Case& c : cases) {
        Info().Level = c.level;
        Info().Xp = c.xp;
        mgr->AddXP(c.gain);
        EXPECT_EQ(Info().Level, c.level2) << c.level << "+" << c.gain;
        // Exact comparison of floats works here because small whole numbers have exact float
        // values.
        EXPECT_EQ(Info().Xp, c.xp2) << c.level << "+" << c.gain;
    }
}

TEST_F(GameMgrTest, TheTwoTimesWindowIsNotExtendedByASecondBoost) {
    mgr->Bonus2XCoin();
    EXPECT_EQ(mgr->Multiple(), 2);
    Seconds(5.0);
    mgr->Bonus2XCoin();
    // This is 8.2 seconds after the first boost but only 3.2 after the second, and the multiplier
    // is already back to 1.
    Seconds(3.2);
    EXPECT_EQ(mgr->Multiple(), 1);
}

TEST_F(GameMgrTest, CashSpendRefusesWhatTheBalanceCannotCover) {
    // 1 - 1.5 would fall below zero, so the first spend changes nothing; 1 - 0.75 leaves 0.25.
    Info().CashAmount = 1.f;
    EXPECT_FALSE(mgr->AddCash(-1.5f, {}, "Vo_CashChipAnim", 1.f));
    EXPECT_FLOAT_EQ(Info().CashAmount, 1.f);
    EXPECT_TRUE(mgr->AddCash(-0.75f, {}, "Vo_CashChipAnim", 1.f));
    EXPECT_FLOAT_EQ(Info().CashAmount, 0.25f);
}

TEST_F(GameMgrTest, RewardPageCreditsAtOnceAndFliesFifteenChips) {
    engine::Transform* hud = engine::GameObject::Create("hud")->transform();
    bool done = false;
    mgr->AddCoinUI(
        100, {0, 0, 0}, {5, 5, 0}, hud, [&] { done = true; }, MeterSource::Shop);
    EXPECT_EQ(Info().CoinAmount, 100);
    EXPECT_EQ(GameSave().CoinAmount, 100);
    EXPECT_EQ(hud->childCount(), 15);
    Seconds(0.9);
    EXPECT_FALSE(done);
    Seconds(0.2);
    EXPECT_TRUE(done);
    // Flights last at most 1.6 x their time, then return to the pool.
    Seconds(1.0);
    EXPECT_EQ(arcade::PoolMgr::QueuedCount("Vo_CoinChipAnimUI"), 15u);
}

TEST_F(GameMgrTest, ChipFlightLandsOnItsTargetWithinItsTimeRange) {
    engine::Transform* hud = engine::GameObject::Create("hud")->transform();
    double landedAt = -1;
    const double start = engine::Time::GameTime();
    mgr->PlayChipPs(
        "Vo_CashChipAnim", {-14, 0, -8}, {3, 7, 0}, hud,
        [&] { landedAt = engine::Time::GameTime() - start; }, 1.5f);
    ASSERT_EQ(hud->childCount(), 1);
    engine::Transform* chip = hud->GetChild(0);
    EXPECT_FLOAT_EQ(chip->localScale().x, 0.5f);
    Seconds(2.5);
    ASSERT_GT(landedAt, 0);
    EXPECT_GE(landedAt, 0.75 - 0.11);
    EXPECT_LE(landedAt, 2.4 + 0.11);
    EXPECT_EQ(arcade::PoolMgr::QueuedCount("Vo_CashChipAnim"), 1u);
    EXPECT_NEAR(chip->position().x, 3.f, 1e-3f);
    EXPECT_NEAR(chip->position().y, 7.f, 1e-3f);
    EXPECT_NEAR(chip->position().z, -8.f, 1e-3f);  // z stays where it began
}

TEST_F(GameMgrTest, RewardedVideoAnswersThroughTheAdService) {
    // The ad service that completes every request at once.
    ServicesFacade::Instance().SetAds(std::make_unique<VAds>());
    std::vector<bool> answers;
    mgr->LookVideo("LevelUpPanel", "DoubleCoin", [&](bool ok) { answers.push_back(ok); });
    int succeeded = 0;
    mgr->LookSucceedVideo("Vo_ShopPanel", "btn_FreeCoin", [&] { ++succeeded; });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(succeeded, 1);
    mgr->LookVideo("LevelUpPanel", "DoubleCoin", nullptr);  // no callback: no failure
}

TEST_F(GameMgrTest, KeyedCallbacksCombineAndRemoveByIdentity) {
    float a = 0, b = 0;
    // A std::function cannot be compared with another, so callbacks are held by shared pointer and
    // removed by that pointer. Keep the pointer if the callback is to be removed later.
    auto da = std::make_shared<std::function<void(float)>>([&](float v) { a += v; });
    auto db = std::make_shared<std::function<void(float)>>([&](float v) { b += v; });
    mgr->AddDelBese("k", da);
    mgr->AddDelBese("k", db);
    mgr->SetDelBase("k", 2.f);
    mgr->RemoveDelBese("k", da);
    // Only the second callback is left: it has 2 + 3 = 5, and the first stays at 2. A key with no
    // callbacks is then called without effect.
    mgr->SetDelBase("k", 3.f);
    mgr->SetDelBase("missing", 1.f);
    EXPECT_EQ(a, 2.f);
    EXPECT_EQ(b, 5.f);
}

TEST_F(GameMgrTest, InstanceFindsTheSceneObject) {
    EXPECT_EQ(GameSession::Instance(), mgr);
}

}  // namespace
