#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/GameAudioClips.h"
#include "framework/GameTool.h"
#include "framework/PoolMgr.h"
#include "game/GameStateFixture.h"
#include "game/board/BoardSlotMachine.h"
#include "game/state/GameTemplates.h"
#include "support/GameFixture.h"

namespace {

using Kind = engine::HeadlessAudioBackend::EventKind;
using Symbols3 = std::array<int, 3>;

// Has to equal the number of Awards in the template, which the first test checks. PredictLine uses
// it as the exclusive upper bound of the symbol draw.
constexpr int kSymbols = 14;

// A seed whose first draw in [0, 100) is `a`.
uint64_t SeedForDraw(int a) {
    // Tries seeds upwards from 1, so the same `a` gives the same seed on each run. The search
    // leaves the shared generator wherever its last try put it, so a caller has to seed again
    // before the draw that matters.
    for (uint64_t s = 1; s < 200000; ++s) {
        engine::Random::Seed(s);
        if (engine::Random::Range(0, 100) == a)
            return s;
    }
    // A fatal assertion would not compile in a function that returns a value. The 0 lies outside
    // the searched range.
    ADD_FAILURE() << "no seed draws " << a;
    return 0;
}

// What the result drawn from `seed` shows on the pay line.
Symbols3 PredictLine(uint64_t seed, bool forced) {
    engine::Random::Seed(seed);
    const int a = engine::Random::Range(0, 100);
    if (a > 60 || forced) {
        const int i = engine::Random::Range(0, kSymbols);
        return {i, i, i};
    }
    std::vector<int> order = arcade::GameTool::RandomTheNum(kSymbols);
    if (a > 30)
        order[0] = order[1];
    return {order[0], order[1], order[2]};
}

// This check and the two after it exclude one another but do not cover every line: 3, 5, 5 and 3,
// 5, 3 fit none of them.
bool AllEqual(const Symbols3& l) {
    return l[0] == l[1] && l[1] == l[2];
}
bool NearMiss(const Symbols3& l) {
    return l[0] == l[1] && l[1] != l[2];
}
bool AllDifferent(const Symbols3& l) {
    return l[0] != l[1] && l[1] != l[2] && l[0] != l[2];
}

// The board slot machine on its own, from its template, on a 0.01 s clock
// (five frames per spinning step), with stand-in clips and a recording audio
// backend. There is no tray: a win ends its reward at once.
class SlotMachineTest : public GameStateFixture {
protected:
    // Set in the constructor so that the step is in place before SetUp runs.
    SlotMachineTest() { dt = 0.01f; }

    void SetUp() override {
        GameStateFixture::SetUp();
        arcade::GameAudioClips::RegisterStandIns();
        audio = std::make_shared<engine::HeadlessAudioBackend>();
        engine::Audio::Install(audio);
        GameTemplates::RegisterAll();
        arcade::PoolMgr::ReadPoolPre();
        slots = dynamic_cast<BoardSlotMachine*>(
            arcade::PoolMgr::GetPoolPre("Vo_BoardSlots", nullptr, false));
        ASSERT_NE(slots, nullptr);
        slots->OnSlotAgainDue = [this] { ++offers; };
        engine::Random::Seed(7);
    }
    void TearDown() override {
        GameStateFixture::TearDown();
        engine::Audio::Reset();
    }

    // Runs frames until `done` holds; false after `limit` frames.
    bool RunUntil(const std::function<bool()>& done, int limit = 5000) {
        // The condition is checked before each frame, so one that already holds costs no frame.
        // The default limit is 50 s of game time.
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            loop->RunFrame();
        }
        return done();
    }
    // Lets the running spin draw its result from `seed`; returns once it is drawn.
    void ResultFrom(uint64_t seed) {
        // Needs a queued or running spin. Seeding at count 4 puts the seed in place before the
        // step to 5, which draws the result. A failed ASSERT leaves only this helper, not the
        // calling test.
        ASSERT_TRUE(RunUntil([&] { return !slots->IsIdle() && slots->Count() == 4; }));
        engine::Random::Seed(seed);
        ASSERT_TRUE(RunUntil([&] { return slots->Count() == 5; }));
    }
    void RunToIdle() {
        ASSERT_TRUE(RunUntil([&] { return slots->IsIdle(); }));
    }
    bool Lit(int i) const { return slots->Slotssmall[static_cast<size_t>(i)]->activeSelf(); }

    std::shared_ptr<engine::HeadlessAudioBackend> audio;
    BoardSlotMachine* slots = nullptr;
    // How often the machine has called OnSlotAgainDue. Tests that run several cases set it back to
    // 0 themselves.
    int offers = 0;
};

TEST_F(SlotMachineTest, TemplateBuildsTheGridRowByRowAndIdlesOneRowASecond) {
    Frames(1);
    EXPECT_EQ(slots->transform()->position(), glm::vec3(-14.f, 3.5f, -12.45f));
    ASSERT_TRUE(slots->IsGridBuilt());
    EXPECT_EQ(slots->Awards.size(), static_cast<size_t>(kSymbols));
    ASSERT_EQ(slots->Slotssmall.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Lit(i)) << i;

    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            SCOPED_TRACE(testing::Message() << "slot " << x << "," << y);
            arcade::SlotMachineTarget* cell = slots->Cell(x, y);
            ASSERT_NE(cell, nullptr);
            // Targets are listed row by row.
            EXPECT_EQ(cell, slots->Targets[static_cast<size_t>(3 * y + x)].Get());
            EXPECT_EQ(cell->gameObject()->name(), std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(cell->X, x);
            // The first idle step ran at start: one row down, row 2 wrapped to 0.
            EXPECT_EQ(cell->Y, (y + 1) % 3);
            EXPECT_GE(cell->Sprite(), 0);
            EXPECT_LT(cell->Sprite(), kSymbols);
            EXPECT_FALSE(cell->IsRefreshImg());
        }
        EXPECT_GT(slots->RestPosition(x, 0).y, slots->RestPosition(x, 1).y);
        EXPECT_GT(slots->RestPosition(x, 1).y, slots->RestPosition(x, 2).y);
        if (x > 0) {
            EXPECT_GT(slots->RestPosition(x, 1).x, slots->RestPosition(x - 1, 1).x);
        }
    }
    ASSERT_EQ(slots->PayLineCells().size(), 3u);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(slots->PayLineCells()[static_cast<size_t>(r)].Get(), slots->Cell(r, 1));

    // Half way through the step a cell moving from row 0 to row 1 is half way
    // there (linear); the wrapped cell jumped straight to row 0.
    EXPECT_TRUE(slots->IsIdle());
    EXPECT_EQ(slots->IdleCount(), 1);
    Seconds(0.5);
    for (int x = 0; x < 3; ++x) {
        const float mid = (slots->RestPosition(x, 0).y + slots->RestPosition(x, 1).y) / 2.f;
        EXPECT_NEAR(slots->Cell(x, 0)->transform()->localPosition().y, mid, 0.03f);
        EXPECT_EQ(slots->Cell(x, 2)->transform()->localPosition().y, slots->RestPosition(x, 0).y);
    }
    Seconds(0.55);
    EXPECT_EQ(slots->IdleCount(), 2);
    Seconds(1.0);
    EXPECT_EQ(slots->IdleCount(), 0);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(slots->Cell(x, y)->Y, y);
}

// Rows moved per frame, counted while the machine is not idle. The frame that
// returns it to idle (and takes the first idle step) is not counted.
struct SpinTrace {
    // Both tables are indexed by reel, then by the row the cell was built in.
    std::array<std::array<int, 3>, 3> downs{};
    std::array<std::array<int, 3>, 3> ups{};
    bool sawStop = false;
    bool ownRowsAtStop = true;
    bool payLineInMiddleAtStop = true;
};

TEST_F(SlotMachineTest, ReelsStopAfterTheStepCountsOfTheIdlePhase) {
    Frames(1);
    for (int k : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "idle phase " << k);
        // The count is already 1 after the first frame, so phase 0 is reached only after two more
        // idle steps.
        ASSERT_TRUE(RunUntil([&] { return slots->IdleCount() == k; }));
        slots->StartSlots(false);
        std::array<std::array<int, 3>, 3> prev{};
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                prev[x][y] = slots->Cell(x, y)->Y;
        SpinTrace trace;
        for (int frame = 0; frame < 5000; ++frame) {
            loop->RunFrame();
            if (slots->IsIdle())
                break;
            for (int x = 0; x < 3; ++x) {
                for (int y = 0; y < 3; ++y) {
                    const int now = slots->Cell(x, y)->Y;
                    // Adding 3 keeps the remainder from going negative. A wrap from row 2 to 0
                    // gives (0 - 2 + 3) % 3 = 1, one row down; 0 to 2 gives 2, one row up. Steps
                    // are five frames apart, so two moves cannot fall into one frame and be
                    // misread.
                    const int moved = (now - prev[x][y] + 3) % 3;
                    if (moved == 1)
                        ++trace.downs[x][y];
                    if (moved == 2)
                        ++trace.ups[x][y];
                    prev[x][y] = now;
                }
            }
            // The count still reads 30 from the last spin until this one winds up.
            const bool woundUp = trace.ups[0][0] > 0;
            // Looks only at the first frame with count 30, before idle steps move the cells on.
            if (woundUp && slots->Count() == 30 && !trace.sawStop) {
                trace.sawStop = true;
                for (int x = 0; x < 3; ++x) {
                    trace.payLineInMiddleAtStop &= slots->CellAt(x, 1) == slots->Cell(x, 1);
                    for (int y = 0; y < 3; ++y)
                        trace.ownRowsAtStop &= slots->Cell(x, y)->Y == y;
                }
            }
        }
        ASSERT_TRUE(slots->IsIdle());
        // Each cell starts k rows below its own, goes up one and then down. For k = 1 the first
        // reel makes 1 - 1 + 6 = 6 rows, two full rounds, and so ends in its own row; the other
        // reels make 18 and 30.
        const std::array<int, 3> expected{7 - k, 19 - k, 31 - k};
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                EXPECT_EQ(trace.ups[x][y], 1) << x << "," << y;
                EXPECT_EQ(trace.downs[x][y], expected[x]) << x << "," << y;
            }
        }
        EXPECT_TRUE(trace.sawStop);
        EXPECT_TRUE(trace.ownRowsAtStop);
        EXPECT_TRUE(trace.payLineInMiddleAtStop);
        // Back to idle from phase 0.
        EXPECT_EQ(slots->IdleCount(), 1);
    }
}

TEST_F(SlotMachineTest, ResultFollowsTheDrawAtItsBoundaries) {
    enum Outcome { Win, Near, Different };
    const struct {
        int a;
        Outcome outcome;
    } cases[] = {{99, Win}, {61, Win}, {60, Near}, {31, Near}, {30, Different}, {0, Different}};
    Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a = " << c.a);
        // The search and the prediction both disturb the generator, so they run before the spin;
        // ResultFrom then plants the seed again.
        const uint64_t seed = SeedForDraw(c.a);
        const Symbols3 expected = PredictLine(seed, false);
        slots->StartSlots(false);
        ResultFrom(seed);
        const Symbols3 drawn = slots->PayLine();
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(slots->IsPrize(), c.outcome == Win);
        for (auto& cell : slots->PayLineCells())
            EXPECT_TRUE(cell->IsRefreshImg());
        switch (c.outcome) {
            case Win:
                EXPECT_TRUE(AllEqual(drawn));
                // SpinIndex is compared only on a win, where one symbol stands for the whole line.
                EXPECT_EQ(slots->SpinIndex(), drawn[0]);
                break;
            case Near:
                EXPECT_TRUE(NearMiss(drawn));
                break;
            case Different:
                EXPECT_TRUE(AllDifferent(drawn));
                break;
        }
        // The fixed symbols survive the remaining steps; the stop frees them.
        RunToIdle();
        EXPECT_EQ(slots->PayLine(), drawn);
        for (auto& cell : slots->PayLineCells())
            EXPECT_FALSE(cell->IsRefreshImg());
        EXPECT_EQ(slots->IsSlotAgainDue(), c.outcome != Win);
    }
}

TEST_F(SlotMachineTest, WithoutAForcedWinTheOutcomesKeepTheirShares) {
    Frames(1);
    int wins = 0, near = 0, different = 0;
    const int spins = 60;
    for (int i = 0; i < spins; ++i) {
        slots->StartSlots(false);
        // RunUntil checks before its first frame, so this works only because StartSlots makes the
        // machine busy at once.
        RunToIdle();
        const Symbols3 line = slots->PayLine();
        ASSERT_EQ(slots->IsPrize(), AllEqual(line));
        wins += AllEqual(line);
        near += NearMiss(line);
        different += AllDifferent(line);
    }
    // Fails if a line fits none of the three kinds, such as one whose last two symbols alone are
    // equal.
    EXPECT_EQ(wins + near + different, spins);
    // 39 %, 30 % and 31 % of 60 spins, with a wide margin.
    EXPECT_GE(wins, 10);
    // About 18 near misses are expected, and about 23 wins and 19 lines of different symbols.
    EXPECT_GE(near, 8);
    EXPECT_GE(different, 8);
}

TEST_F(SlotMachineTest, TheLatestCallDecidesWhetherTheNextResultIsForced) {
    const struct {
        std::vector<bool> calls;
        bool forced;
    } cases[] = {{{true}, true}, {{true, false}, false}, {{false, true}, true}};
    Frames(1);
    // A draw that loses on its own.
    const uint64_t losing = SeedForDraw(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.calls.size() << " calls, last " << c.calls.back());
        for (bool b : c.calls)
            slots->StartSlots(b);
        // Each call adds a spin to the queue, while the force flag is a single value that the last
        // call overwrites.
        EXPECT_EQ(slots->QueuedSpins(), static_cast<int>(c.calls.size()));
        ResultFrom(losing);
        EXPECT_EQ(slots->IsPrize(), c.forced);
        EXPECT_EQ(AllEqual(slots->PayLine()), c.forced);
        EXPECT_EQ(slots->PayLine(), PredictLine(losing, c.forced));
        // A forced result is used up by the spin that shows it.
        EXPECT_FALSE(slots->IsInfallible());
        RunToIdle();
        EXPECT_EQ(slots->QueuedSpins(), 0);
    }
}

TEST_F(SlotMachineTest, AForcedSpinAlwaysShowsThreeEqualSymbols) {
    Frames(1);
    // Seeds the whole spin rather than just its result. Unforced, eight wins in a row would come
    // up about once in 1900 tries.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        engine::Random::Seed(seed);
        slots->StartSlots(true);
        RunToIdle();
        EXPECT_TRUE(slots->IsPrize());
        EXPECT_TRUE(AllEqual(slots->PayLine()));
        EXPECT_EQ(slots->PayLine()[0], slots->SpinIndex());
        EXPECT_FALSE(slots->IsSlotAgainDue());
    }
    EXPECT_EQ(offers, 0);
}

TEST_F(SlotMachineTest, ACatchDuringASpinRunsTheNextSpinStraightAfterIt) {
    const struct {
        int first, second;
        int offers;
    } cases[] = {{99, 0, 1}, {0, 99, 0}, {0, 0, 1}, {99, 99, 0}};
    Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "draws " << c.first << ", " << c.second);
        offers = 0;
        slots->StartSlots(false);
        ResultFrom(SeedForDraw(c.first));
        // By count 10 the first result is fixed but the reels still turn, so the new call has to
        // wait in the queue.
        ASSERT_TRUE(RunUntil([&] { return slots->Count() == 10; }));
        slots->StartSlots(false);
        EXPECT_EQ(slots->QueuedSpins(), 1);
        bool idleBetween = false;
        // The second spin restarts the count.
        ASSERT_TRUE(RunUntil([&] {
            idleBetween |= slots->IsIdle();
            // Stopping below 4 leaves the count that ResultFrom waits for still ahead.
            return slots->Count() < 4;
        }));
        EXPECT_FALSE(idleBetween);
        // Holds even if the first spin lost: with another spin waiting, no offer is made, and only
        // the last result decides.
        EXPECT_EQ(offers, 0);
        EXPECT_EQ(slots->QueuedSpins(), 0);
        ResultFrom(SeedForDraw(c.second));
        RunToIdle();
        EXPECT_EQ(offers, c.offers);
        EXPECT_EQ(slots->IsSlotAgainDue(), c.offers == 1);
    }
}

TEST_F(SlotMachineTest, TheOfferIsClearedByTheNextSpin) {
    Frames(1);
    slots->StartSlots(false);
    ResultFrom(SeedForDraw(10));
    RunToIdle();
    EXPECT_TRUE(slots->IsSlotAgainDue());
    EXPECT_EQ(offers, 1);
    // The flag has to drop on the call itself, before any frame. Forcing a win keeps this spin
    // from making a second offer.
    slots->StartSlots(true);
    EXPECT_FALSE(slots->IsSlotAgainDue());
    RunToIdle();
    EXPECT_EQ(offers, 1);
}

TEST_F(SlotMachineTest, ASpinQueuedBeforeTheFirstFrameStillRuns) {
    slots->StartSlots(false);
    Frames(1);
    EXPECT_FALSE(slots->IsIdle());
    // The short limit of 3 s shows that the queued spin starts promptly.
    ASSERT_TRUE(RunUntil([&] { return slots->Count() >= 5; }, 300));
    RunToIdle();
    EXPECT_EQ(slots->QueuedSpins(), 0);
}

TEST_F(SlotMachineTest, IndicatorsLightAsTheReelsStopAndGoOutAfterALoss) {
    Frames(1);
    slots->StartSlots(false);
    // Each frame during the spin: the count and the lights.
    bool ok0 = true, ok1 = true, ok2 = true, saw0 = false, saw1 = false;
    ResultFrom(SeedForDraw(0));
    while (!slots->IsIdle()) {
        const int n = slots->Count();
        // Reel 0 stops after the step counted 5, reel 1 after 17: each light
        // comes on one step later, with the next reel's stop check.
        ok0 &= Lit(0) == (n >= 8);
        ok1 &= Lit(1) == (n >= 20);
        ok2 &= !Lit(2);
        // Without these flags, a spin that ended before count 8 or 20 would pass the light checks
        // without ever lighting anything.
        saw0 |= Lit(0);
        saw1 |= Lit(1);
        loop->RunFrame();
    }
    EXPECT_TRUE(ok0);
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
    EXPECT_TRUE(saw0);
    EXPECT_TRUE(saw1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Lit(i)) << i;
    EXPECT_EQ(slots->ShownProcess(), 0);
}

TEST_F(SlotMachineTest, TheReelSoundCoversOtherEffectsAndStopsWithTheReels) {
    Frames(1);
    slots->StartSlots(false);
    EXPECT_EQ(audio->Count(Kind::Play, "coin_add"), 1u);
    ASSERT_TRUE(RunUntil([&] { return audio->Count(Kind::Play, "coin_add_collect") == 1; }));
    EXPECT_FALSE(slots->IsIdle());
    // Stand-in clips never end here, so "coin_add" was still playing.
    EXPECT_EQ(audio->Count(Kind::Stop, "coin_add"), 1u);
    // Count adds up past events, while PlayingCount tells what is sounding now.
    EXPECT_EQ(audio->PlayingCount("coin_add_collect"), 1u);
    RunToIdle();
    EXPECT_EQ(audio->PlayingCount("coin_add_collect"), 0u);
    EXPECT_EQ(audio->Count(Kind::Play, "coin_add_collect"), 1u);
}

TEST_F(SlotMachineTest, AMachineWithoutNineCellsLogsAndStaysStill) {
    engine::GameObject* go = engine::GameObject::Create("Broken");
    auto* broken = go->AddComponent<BoardSlotMachine>();
    broken->Awards = {0, 1, 2};
    Frames(1);
    EXPECT_FALSE(broken->IsGridBuilt());
    EXPECT_TRUE(Logged("needs nine cells", engine::LogLevel::Error));
    broken->StartSlots(false);
    Seconds(3.0);
    EXPECT_EQ(broken->QueuedSpins(), 1);
}

}  // namespace
