#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "game/board/BoardStats.h"
#include "game/board/EscapeZone.h"

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/GameAudioClips.h"
#include "framework/PoolMgr.h"
#include "game/GameStateFixture.h"
#include "game/board/BoardSlotMachine.h"
#include "game/board/TrayCabinet.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "game/state/GameTemplates.h"
#include "services/core/ServicesFacade.h"
#include "support/GameFixture.h"

namespace {

using Kind = engine::HeadlessAudioBackend::EventKind;

// A seed whose draws make a forced result show symbol `index`.
uint64_t SeedForSymbol(int index) {
    for (uint64_t s = 1; s < 200000; ++s) {
        engine::Random::Seed(s);
        engine::Random::Range(0, 100);
        if (engine::Random::Range(0, 14) == index)
            return s;
    }
    ADD_FAILURE() << "no seed shows " << index;
    return 0;
}

// The game manager, the cabinet (with its slot machine) and the spawner with
// the default board, as the game starts them, on a 0.01 s clock. Physics is
// not stepped, so whatever is dropped stays where it was placed.
class SlotRewardTest : public GameStateFixture {
protected:
    SlotRewardTest() { dt = 0.01f; }

    void SetUp() override {
        GameStateFixture::SetUp();
        arcade::GameAudioClips::RegisterStandIns();
        audio = std::make_shared<engine::HeadlessAudioBackend>();
        engine::Audio::Install(audio);
        GameTemplates::RegisterAll();
        mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
        Frames(1);
        ASSERT_NE(mgr->Info, nullptr);
        arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false);
        gold = arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false);
        ASSERT_NE(gold, nullptr);
        Frames(1);
        ASSERT_EQ(TraySpawner::Instance.Get(), gold);
        slots = dynamic_cast<BoardSlotMachine*>(
            arcade::PoolMgr::GetPoolPre("Vo_BoardSlots", nullptr, false));
        ASSERT_NE(slots, nullptr);
        ASSERT_TRUE(slots->IsGridBuilt());
        slots->OnSlotAgainDue = [this] { ++offers; };
    }
    void TearDown() override {
        GameStateFixture::TearDown();
        engine::Audio::Reset();
    }

    bool RunUntil(const std::function<bool()>& done, int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            loop->RunFrame();
        }
        return done();
    }
    void RunTo(double gameTime) {
        while (engine::Time::GameTime() < gameTime)
            loop->RunFrame();
    }
    // Active pieces of pool `name` on the tray.
    // Pieces of `name` placed so far: those on the tray plus those that
    // already fell off it, so the pusher cannot hide a placement.
    int Pieces(const std::string& name) const {
        int n = 0;
        for (engine::Transform* child : gold->transform()->children()) {
            auto* piece = child->gameObject()->GetComponent<arcade::PoolBase>();
            n += piece && child->gameObject()->activeSelf() && piece->GetPoolStr() == name;
        }
        auto count = [&](const std::map<std::string, int>& m) {
            auto it = m.find(name);
            return it == m.end() ? 0 : it->second;
        };
        return n + count(BoardStats::WonByPool()) + count(BoardStats::LostByPool()) +
               (name == "Vo_Coin" ? EscapeZone::Escaped() : 0);
    }
    // Spins a forced win of `index` up to the moment its sound plays.
    void WinSymbol(int index, const char* sound) {
        slots->StartSlots(true);
        ASSERT_TRUE(RunUntil([&] { return !slots->IsIdle() && slots->Count() == 4; }));
        engine::Random::Seed(SeedForSymbol(index));
        ASSERT_TRUE(RunUntil([&] { return slots->Count() == 5; }));
        ASSERT_TRUE(slots->IsPrize());
        ASSERT_EQ(slots->SpinIndex(), index);
        const size_t before = audio->Count(Kind::Play, sound);
        ASSERT_TRUE(RunUntil([&] { return audio->Count(Kind::Play, sound) > before; }));
    }
    bool Lit(int i) const { return slots->Slotssmall[static_cast<size_t>(i)]->activeSelf(); }

    std::shared_ptr<engine::HeadlessAudioBackend> audio;
    GameSession* mgr = nullptr;
    TraySpawner* gold = nullptr;
    BoardSlotMachine* slots = nullptr;
    int offers = 0;
};

TEST_F(SlotRewardTest, EachWinningSymbolDropsItsRewardAndPlaysItsSound) {
    const struct {
        int index;
        const char* piece;  // one piece of this pool, or null for a rain
        int coins, chips;
        const char* sound;
    } table[] = {
        {0, "Vo_FeatureCash", 0, 0, "jackpot_full_bar"},
        {1, "Vo_FeatureWall", 0, 0, "jackpot_full_bar"},
        {2, nullptr, 10, 5, "jackpot_win"},
        {3, "Vo_FeatureCoinBag", 0, 0, "jackpot_full_bar"},
        {4, "Vo_FeaturePrize", 0, 0, "jackpot_full_bar"},
        {5, "Vo_FeaturePush", 0, 0, "jackpot_full_bar"},
        {6, "Vo_FeaturePowerUp", 0, 0, "jackpot_full_bar"},
        {7, "Vo_ChipScratchCard", 0, 0, "jackpot_full_bar"},
        {8, "Vo_ChipSpinWheel", 0, 0, "jackpot_full_bar"},
        {9, "Vo_FeatureBigCoin", 0, 0, "jackpot_full_bar"},
        {10, "Vo_FeatureBigCoinChip", 0, 0, "jackpot_full_bar"},
        {11, nullptr, 20, 10, "jackpotnew"},
        {12, nullptr, 50, 30, "tower"},
        {13, nullptr, 20, 0, "Jackpot_reward_02"},
    };
    const char* sounds[] = {"jackpot_full_bar", "jackpot_win", "jackpotnew", "tower",
                            "Jackpot_reward_02"};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "symbol " << row.index);
        const int pieceBefore = row.piece ? Pieces(row.piece) : 0;
        const int coinsBefore = Pieces("Vo_Coin");
        const int chipsBefore = Pieces("Vo_FeatureEventChip");
        const int64_t meterBefore = mgr->Info->Meter().AllTime().slot;
        size_t soundsBefore = 0;
        for (const char* s : sounds)
            soundsBefore += audio->Count(Kind::Play, s);

        WinSymbol(row.index, row.sound);
        if (row.piece) {
            // One piece, dropped in at once, and the machine is done.
            EXPECT_EQ(Pieces(row.piece), pieceBefore + 1);
            EXPECT_TRUE(slots->IsIdle());
        } else {
            EXPECT_FALSE(slots->IsIdle());
            ASSERT_TRUE(RunUntil([&] { return slots->IsIdle(); }, 2000));
            EXPECT_EQ(Pieces("Vo_Coin"), coinsBefore + row.coins);
            // The chips started half a second after the coins and are fewer.
            EXPECT_EQ(Pieces("Vo_FeatureEventChip"), chipsBefore + row.chips);
        }
        EXPECT_EQ(mgr->Info->Meter().AllTime().slot, meterBefore + row.coins)
            << "the meter counts the coins the machine drops onto the tray";
        size_t soundsAfter = 0;
        for (const char* s : sounds)
            soundsAfter += audio->Count(Kind::Play, s);
        EXPECT_EQ(soundsAfter, soundsBefore + 1);
        EXPECT_EQ(offers, 0);
        EXPECT_FALSE(slots->IsSlotAgainDue());
    }
}

TEST_F(SlotRewardTest, TheTowerRainPlacesFiftyCoinsAndThirtyChipsOnTime) {
    const int coinsBefore = Pieces("Vo_Coin");
    const int chipsBefore = Pieces("Vo_FeatureEventChip");
    WinSymbol(12, "tower");
    const double win = engine::Time::GameTime();
    // Coins: a round of four at 0, 1, ..., 11 s after the win, the last two
    // at 12 s. Chips: rounds at 0.5 to 6.5 s, the last two at 7.5 s. Each
    // one-second wait ends on the first frame past it, so the rounds drift
    // by up to a frame each; sampled 0.3 s after the coin edges and 0.2 s
    // before the chip edges.
    for (int j = 0; j <= 13; ++j) {
        const double t = 0.3 + j;
        RunTo(win + t);
        const int coins = 4 * std::min(12, static_cast<int>(t) + 1) + (t >= 12 ? 2 : 0);
        const int chips =
            t < 0.5 ? 0 : 4 * std::min(7, static_cast<int>(t - 0.5) + 1) + (t >= 7.5 ? 2 : 0);
        SCOPED_TRACE(testing::Message() << t << " s after the win");
        ASSERT_EQ(Pieces("Vo_Coin") - coinsBefore, coins);
        ASSERT_EQ(Pieces("Vo_FeatureEventChip") - chipsBefore, chips);
        // The reward ends with the last coins; the lights stay on until then.
        ASSERT_EQ(slots->IsIdle(), t >= 12);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(Lit(i), t < 12) << "light " << i;
    }
}

TEST_F(SlotRewardTest, ACatchDuringARainSpinsWhenTheRainEnds) {
    WinSymbol(13, "Jackpot_reward_02");
    const double win = engine::Time::GameTime();
    RunTo(win + 2.0);
    slots->StartSlots(false);
    const size_t reels = audio->Count(Kind::Play, "coin_add_collect");
    RunTo(win + 4.9);
    EXPECT_EQ(audio->Count(Kind::Play, "coin_add_collect"), reels);
    EXPECT_EQ(slots->QueuedSpins(), 1);
    // Twenty coins: rounds at 0 to 4 s; the reward ends a second after the last.
    RunTo(win + 5.05);
    EXPECT_EQ(audio->Count(Kind::Play, "coin_add_collect"), reels + 1);
    EXPECT_EQ(slots->QueuedSpins(), 0);
    EXPECT_FALSE(slots->IsIdle());
}

}  // namespace
