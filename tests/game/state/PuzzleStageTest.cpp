#include <cstdio>

#include <gtest/gtest.h>

#include "game/state/PuzzleStage.h"
#include "support/GameFixture.h"

namespace {

class PuzzleStageTest : public testsupport::GameFixture {
protected:
    void Mark(int n) {
        char key[32];
        std::snprintf(key, sizeof key, "fix_puzzle_start_%05d", n);
        EXPECT_TRUE(Store().SetInt(key, 1));
    }
};

}  // namespace

TEST_F(PuzzleStageTest, StageIsTheFirstMissingMark) {
    EXPECT_EQ(PuzzleStage::Current(), 1);
    Mark(1);
    Mark(2);
    Mark(4);
    EXPECT_EQ(PuzzleStage::Current(), 3) << "a gap counts, not the highest mark";
    Mark(3);
    EXPECT_EQ(PuzzleStage::Current(), 5);
    for (int n = 5; n <= 10; ++n)
        Mark(n);
    EXPECT_EQ(PuzzleStage::Current(), PuzzleStage::kFinished);
}

TEST(PuzzleStageRule, PrizeChanceAndLevelByStage) {
    struct Case {
        int stage, level, roll;
        bool stands;
    };
    // A roll must be below the stage's chance: at stage 1, 89 passes and 90 does not. Level 5
    // fails even with a roll of 0, while the finished stage passes at level 1 with 99.
    const Case cases[] = {
        {1, 6, 89, true},
        {1, 6, 90, false},
        {2, 9, 69, true},
        {3, 6, 50, false},
        {4, 6, 29, true},
        {5, 6, 9, true},
        {5, 6, 10, false},
        {6, 6, 4, true},
        {10, 6, 5, false},
        {1, 5, 0, false},
        {PuzzleStage::kFinished, 1, 99, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PuzzleStage::PrizeStands(c.stage, c.level, c.roll), c.stands)
            << "stage " << c.stage << " level " << c.level << " roll " << c.roll;
    EXPECT_EQ(PuzzleStage::PrizeChance(6), 5);
    EXPECT_EQ(PuzzleStage::PrizeChance(10), 5);
}
