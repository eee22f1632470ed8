#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Input.h"
#include "framework/PoolMgr.h"
#include "game/board/PusherPlate.h"
#include "game/state/LevelCurve.h"
#include "screens/PageFixture.h"
#include "screens/popups/LevelUpPanel.h"
#include "screens/popups/OfflineBonusPanel.h"

namespace {

int Bonus(int level) {
    return LevelCurve::instance().GetLevelUpCoin(level);
}

class LevelUpBonusTest : public PageFixture {
public:
    using PageFixture::mgr;
    using PageFixture::SeedRecord;
    using PageFixture::StartPlaying;

    // The record as the store holds it now (what a kill would leave once
    // the writer commits it).
    nlohmann::json StoredRecord() {
        return nlohmann::json::parse(Store().GetString("Game_Key_Info"), nullptr, false);
    }
    // The level-up coins the stored record owes; -1 when it names none.
    int Owed() {
        const nlohmann::json record = StoredRecord();
        return record.is_object() ? record.value("LevelUpCoinAmount", -1) : -1;
    }
    // Gains exactly one level from where the record stands.
    void GainLevel() { mgr->AddXP(LevelCurve::instance().GetTager(mgr->Info->Level)); }
    // The stored meter's level-up coins, committed with the record.
    int StoredLevelUpCredits() {
        const auto meter = nlohmann::json::parse(Store().GetString("Player_Meter"), nullptr, false);
        return meter.is_object() ? meter["all"].value("level_up", 0) : -1;
    }
    int64_t MeteredLevelUp() const {
        return mgr->Info->Meter().AllTime().Gained(MeterSource::LevelUp);
    }
};

TEST_F(LevelUpBonusTest, TheBonusIsOwedInTheSaveOfTheLevelAndEachLandingTakesItsCoinOff) {
    StartPlaying();
    const int coins = mgr->Info->CoinAmount;
    GainLevel();
    const nlohmann::json stored = StoredRecord();
    EXPECT_EQ(stored["Level"], 2);
    EXPECT_EQ(stored["LevelUpCoinAmount"], 24) << "owed with the level, before any press";
    auto* page = Page<LevelUpPanel>();
    ASSERT_TRUE(Shown(page));
    Seconds(0.6);

    PressButton(page->btn_Collect);
    // While the coins fly, what is stored always adds up to the bonus: a
    // game ended at any frame pays the rest at its next start.
    int frames = 0;
    for (; frames < 150 && Owed() > 0; ++frames) {
        Frames(1);
        ASSERT_EQ(StoredLevelUpCredits() + Owed(), 24) << "frame " << frames;
    }
    EXPECT_GT(frames, 60) << "the coins are a flight, not a jump";
    EXPECT_EQ(Owed(), 0);
    EXPECT_GE(mgr->Info->CoinAmount, coins + 24);
    EXPECT_EQ(MeteredLevelUp(), 24);
}

// A record as a previous run left it, at level 3 with 80 coins.
struct OwedCase {
    const char* name;
    const char* member;
    int paid;
};

class OwedAtStartTest : public LevelUpBonusTest, public ::testing::WithParamInterface<OwedCase> {};

TEST_P(OwedAtStartTest, WhatAPreviousRunLeftOwedIsPaidAtTheStart) {
    const OwedCase& c = GetParam();
    ASSERT_TRUE(
        Store()
            .SetString("Game_Key_Info",
                       std::string(R"({"GuideIndex":5,"Level":3,"CoinAmount":80)") + c.member + "}")
            .ok());
    StartPlaying();
    EXPECT_FALSE(Shown(Page<LevelUpPanel>())) << "paid, not offered again";
    Seconds(2.0);
    EXPECT_EQ(MeteredLevelUp(), c.paid);
    EXPECT_EQ(mgr->Info->LevelUpCoinAmount, 0);
    EXPECT_EQ(mgr->Info->Level, 3);
    GainLevel();
    EXPECT_EQ(Owed(), Bonus(4)) << "owes the new level's bonus alone";
}

INSTANTIATE_TEST_SUITE_P(Records, OwedAtStartTest,
                         ::testing::Values(
                             // The game ended with the page open.
                             OwedCase{"PageLeftOpen", R"(,"LevelUpCoinAmount":30)", 30},
                             // Killed with 9 of the coins still flying.
                             OwedCase{"NineStillFlying", R"(,"LevelUpCoinAmount":9)", 9},
                             // A record from before the field, and a damaged one.
                             OwedCase{"NoField", "", 0},
                             OwedCase{"Negative", R"(,"LevelUpCoinAmount":-50)", 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelUpBonusTest, EveryLevelGainedWhileThePageIsOpenPaysItsOwnBonus) {
    StartPlaying();
    auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
    ASSERT_NE(pusher, nullptr);
    const int coins = mgr->Info->CoinAmount;
    // One push attack's worth of caught pieces: level 1 to 5 before a press.
    for (int i = 0; i < 4; ++i)
        GainLevel();
    auto* page = Page<LevelUpPanel>();
    ASSERT_TRUE(Shown(page));
    const int batch = Bonus(2) + Bonus(3) + Bonus(4) + Bonus(5);
    EXPECT_EQ(page->LevelText->text(), "5");
    EXPECT_EQ(page->CoinText->text(), std::to_string(batch) + " COINS");
    EXPECT_EQ(StoredRecord()["LevelUpCoinAmount"], batch);
    Seconds(0.6);

    PressButton(page->btn_Collect);
    EXPECT_TRUE(pusher->GetIsPushAll()) << "level 3 was among them";
    // Level 6 while those coins fly: the page offers level 6's alone.
    Seconds(0.6);
    GainLevel();
    ASSERT_TRUE(Shown(page));
    EXPECT_EQ(page->CoinText->text(), std::to_string(Bonus(6)) + " COINS");
    Seconds(0.6);
    PressButton(page->btn_Collect);
    Seconds(2.5);
    EXPECT_EQ(mgr->Info->Level, 6);
    EXPECT_EQ(Owed(), 0);
    EXPECT_GE(mgr->Info->CoinAmount, coins + batch + Bonus(6));
    EXPECT_EQ(MeteredLevelUp(), batch + Bonus(6));
}

TEST_F(LevelUpBonusTest, AWatchedVideoOwesTheDoubleBeforeItsCoinsFly) {
    StartPlaying();
    const int coins = mgr->Info->CoinAmount;
    GainLevel();
    auto* page = Page<LevelUpPanel>();
    ASSERT_TRUE(Shown(page));
    Seconds(0.6);
    page->Video->SetIsOn(true);
    PressButton(page->btn_Collect);
    EXPECT_EQ(StoredRecord()["LevelUpCoinAmount"], 24) << "nothing more before the video";
    // The video ends and its coins take off; none has landed yet.
    for (int frame = 0; frame < 240 && Owed() == 24; ++frame)
        Frames(1);
    EXPECT_EQ(Owed() + StoredLevelUpCredits(), 48);
    Seconds(2.5);
    EXPECT_GE(mgr->Info->CoinAmount, coins + 48);
    EXPECT_EQ(Owed(), 0);
    EXPECT_EQ(MeteredLevelUp(), 48);
}

// The back key on a reward page collects, as the page's collect does.
struct BackCase {
    const char* name;
    std::function<void(LevelUpBonusTest&)> open;
    std::function<arcade::ViewPage*()> page;
    MeterSource source;
    int coins;
    bool pushes;
};

class RewardPageBackTest : public LevelUpBonusTest,
                           public ::testing::WithParamInterface<BackCase> {};

TEST_P(RewardPageBackTest, TheBackKeyCollects) {
    const BackCase& c = GetParam();
    c.open(*this);
    arcade::ViewPage* page = c.page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Shown(page));
    Seconds(0.6);
    auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
    ASSERT_NE(pusher, nullptr);
    engine::Input::PressBack();
    Frames(1);
    EXPECT_FALSE(Shown(page));
    EXPECT_TRUE(page->IsShowInt()) << "as the plain collect";
    EXPECT_EQ(pusher->GetIsPushAll(), c.pushes);
    Seconds(2.5);
    EXPECT_EQ(mgr->Info->Meter().AllTime().Gained(c.source), c.coins);
}

INSTANTIATE_TEST_SUITE_P(Pages, RewardPageBackTest,
                         ::testing::Values(
                             // Ten coins, an hour away: twelve stored.
                             BackCase{"OfflineCoins",
                                      [](LevelUpBonusTest& game) {
                                          game.SeedRecord(10, 3600);
                                          game.StartPlaying();
                                      },
                                      [] { return arcade::ViewMgr::Find("Vo_BonusCoinPanel"); },
                                      MeterSource::Offline, 12, false},
                             // Level 3 pays 30 and pushes.
                             BackCase{"LevelUp",
                                      [](LevelUpBonusTest& game) {
                                          game.SeedRecord(10, 0);
                                          game.StartPlaying();
                                          game.mgr->Info->Level = 2;
                                          game.GainLevel();
                                      },
                                      [] { return arcade::ViewMgr::Find("Vo_LevelUpPanel"); },
                                      MeterSource::LevelUp, 30, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
